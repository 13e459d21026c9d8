#include "image/tile_store.h"

#include <cstring>

namespace vemora {

namespace {

void copyTileOut(const QImage& image, const QRect& r, QRgb* block) {
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(&block[std::size_t(y) * TileStore::kSide],
                    image.constScanLine(r.top() + y) + std::size_t(r.left()) * 4,
                    std::size_t(r.width()) * 4);
}

void copyTileIn(const QRgb* block, const QRect& r, uchar* bits, qsizetype stride) {
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(bits + (r.top() + y) * stride + std::size_t(r.left()) * 4,
                    &block[std::size_t(y) * TileStore::kSide], std::size_t(r.width()) * 4);
}

}  // namespace

void TileStore::reset(QSize imageSize) {
    clear();
    tiles_.reset(imageSize);
}

void TileStore::clear() {
    // Blocks nobody else shares serve the next tiles.
    for (Block& block : blocks_)
        if (block.use_count() == 1) spare_.push_back(std::move(block));
    blocks_.clear();
    tiles_.clear();
}

TileStore::Block TileStore::newBlock() {
    if (spare_.empty()) return Block(new QRgb[std::size_t(kSide) * kSide]());
    Block block = std::move(spare_.back());
    spare_.pop_back();
    return block;
}

void TileStore::keep(const QImage& image, const QRect& rect) {
    tiles_.addNew(rect, [&](int column, int row) {
        Block block = newBlock();
        copyTileOut(image, tiles_.tileRect(column, row), block.get());
        blocks_.push_back(std::move(block));
    });
}

bool TileStore::covers(const QRect& rect) const {
    if (tiles_.isAll()) return true;
    const int left = std::max(rect.left(), 0), top = std::max(rect.top(), 0);
    const int right = std::min(rect.right(), tiles_.imageSize().width() - 1);
    const int bottom = std::min(rect.bottom(), tiles_.imageSize().height() - 1);
    for (int row = top / kSide; row <= bottom / kSide; ++row)
        for (int column = left / kSide; column <= right / kSide; ++column)
            if (!tiles_.contains(column, row)) return false;
    return true;
}

void TileStore::putBack(QImage& image) const {
    if (tiles_.isEmpty()) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::size_t i = 0;
    tiles_.forEachTile([&](int column, int row) {
        copyTileIn(blocks_[i++].get(), tiles_.tileRect(column, row), bits, stride);
    });
}

void TileStore::swapWith(QImage& image) {
    if (tiles_.isEmpty()) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::size_t i = 0;
    tiles_.forEachTile([&](int column, int row) {
        // A new block takes the image's pixels: the old one may be shared with a copy.
        const QRect r = tiles_.tileRect(column, row);
        Block taken = newBlock();
        copyTileOut(image, r, taken.get());
        copyTileIn(blocks_[i].get(), r, bits, stride);
        blocks_[i++] = std::move(taken);
    });
}

void TileStore::addBlock(int column, int row, Block block) {
    const QRect r = tiles_.tileRect(column, row);
    bool added = false;
    tiles_.addNew(r, [&](int, int) { added = true; });
    if (added) blocks_.push_back(std::move(block));
}

}  // namespace vemora
