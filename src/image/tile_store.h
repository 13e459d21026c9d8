#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "image/tile_set.h"

namespace vemora {

// The pixels of some tiles of an image, kept aside: the tiles of a background picture drawn over
// since, or the tiles a step of the history changed. blocks[i] holds the i-th tile of the set in
// the order the tiles came, kSide x kSide pixels (edge tiles use the top-left part). Blocks are
// shared between copies of a store and never written once filled, so a copy costs no pixels.
class TileStore {
public:
    static constexpr int kSide = TileSet::kSide;
    using Block = std::shared_ptr<QRgb[]>;

    void reset(QSize imageSize);
    void clear();
    bool isEmpty() const { return tiles_.isEmpty(); }
    const TileSet& tiles() const { return tiles_; }
    const std::vector<Block>& blocks() const { return blocks_; }
    QSize imageSize() const { return tiles_.imageSize(); }
    std::size_t bytes() const { return blocks_.size() * sizeof(QRgb) * kSide * kSide; }

    // Keeps the pixels of every tile rect touches that is not kept yet, as they are in image.
    void keep(const QImage& image, const QRect& rect);
    // Whether every tile rect touches is kept (rect within the image).
    bool covers(const QRect& rect) const;
    // Writes the kept tiles back into image.
    void putBack(QImage& image) const;
    // Exchanges the kept tiles with those of image: the store then holds what image held.
    void swapWith(QImage& image);

    // A tile's pixels (a block of kSide x kSide, rows of kSide), for the history's files.
    void addBlock(int column, int row, Block block);

private:
    Block newBlock();

    TileSet tiles_;
    std::vector<Block> blocks_;
    std::vector<Block> spare_;
};

}  // namespace vemora
