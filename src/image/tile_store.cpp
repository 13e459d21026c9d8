#include "image/tile_store.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/failure.h"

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
    unfilled_.clear();
    tiles_.clear();
}

TileStore::Block TileStore::newBlock() {
    // Not cleared here: copyOut() writes every pixel of it.
    if (spare_.empty()) return Block(new QRgb[std::size_t(kSide) * kSide]);
    Block block = std::move(spare_.back());
    spare_.pop_back();
    return block;
}

TileStore::Block TileStore::copyOut(const QImage& image, int column, int row) {
    Block block = newBlock();
    copyInto(image, column, row, block.get());
    return block;
}

void TileStore::copyInto(const QImage& image, int column, int row, QRgb* block) const {
    const QRect r = tiles_.tileRect(column, row);
    // The part of an edge tile outside the image is zero, so that a block's bytes (packed and
    // written to files) never depend on what the memory held before.
    if (r.width() < kSide || r.height() < kSide)
        std::fill_n(block, std::size_t(kSide) * kSide, QRgb(0));
    copyTileOut(image, r, block);
}

std::vector<std::pair<int, TileStore::Block>> TileStore::fill(const QImage& source) {
    std::vector<std::pair<int, Block>> filled;
    if (unfilled_.empty()) return filled;
    if (source.size() != tiles_.imageSize())
        throw Failure(QStringLiteral("tiles filled from an image of another size"));
    for (const std::size_t i : unfilled_) {
        const int tile = tiles_.memberAt(i);
        copyInto(source, tile % tiles_.columns(), tile / tiles_.columns(), blocks_[i].get());
    }
    try {
        filled.reserve(unfilled_.size());
        for (const std::size_t i : unfilled_) filled.emplace_back(tiles_.memberAt(i), blocks_[i]);
    } catch (const std::bad_alloc&) {
        filled.clear();
    }
    unfilled_.clear();
    return filled;
}

void TileStore::checkComplete() const {
    if (!isComplete()) throw Failure(QStringLiteral("tiles not yet filled"));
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
    checkComplete();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::size_t i = 0;
    tiles_.forEachTile([&](int column, int row) {
        copyTileIn(blocks_[i++].get(), tiles_.tileRect(column, row), bits, stride);
    });
}

void TileStore::swapWith(QImage& image) {
    if (tiles_.isEmpty()) return;
    checkComplete();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::size_t i = 0;
    std::vector<QRgb> held;  // one tile's pixels on their way
    tiles_.forEachTile([&](int column, int row) {
        Block& block = blocks_[i++];
        if (block.use_count() == 1) {
            // A block nobody else holds takes the image's pixels in place.
            if (held.empty()) held.resize(std::size_t(kSide) * kSide);
            std::copy_n(block.get(), held.size(), held.data());
            copyInto(image, column, row, block.get());
            copyTileIn(held.data(), tiles_.tileRect(column, row), bits, stride);
            return;
        }
        // A new block takes them: the old one may be shared with a copy.
        Block taken = copyOut(image, column, row);
        copyTileIn(block.get(), tiles_.tileRect(column, row), bits, stride);
        block = std::move(taken);
    });
}

void TileStore::addBlock(int column, int row, Block block) {
    const QRect r = tiles_.tileRect(column, row);
    bool added = false;
    tiles_.addNew(r, [&](int, int) { added = true; });
    if (added) blocks_.push_back(std::move(block));
}

struct BlockSlab::Spares {
    Spares() { slabs.reserve(kSparesMost); }  // kept without allocating, in a deleter
    std::mutex mutex;
    std::vector<std::unique_ptr<QRgb[]>> slabs;
};

BlockSlab::BlockSlab() : spares_(std::make_shared<Spares>()) {}

TileStore::Block BlockSlab::next() {
    constexpr std::size_t kBlockPixels = std::size_t(TileStore::kSide) * TileStore::kSide;
    if (used_ == kBlocks) {
        std::unique_ptr<QRgb[]> memory;
        {
            const std::lock_guard lock(spares_->mutex);
            if (!spares_->slabs.empty()) {
                memory = std::move(spares_->slabs.back());
                spares_->slabs.pop_back();
            }
        }
        if (!memory) memory.reset(new QRgb[kBlocks * kBlockPixels]);
        // The spares outlive the history that made them while any slab is left.
        slab_ = std::shared_ptr<QRgb[]>(memory.release(), [spares = spares_](QRgb* slab) {
            std::unique_ptr<QRgb[]> kept(slab);
            const std::lock_guard lock(spares->mutex);
            if (spares->slabs.size() < kSparesMost) spares->slabs.push_back(std::move(kept));
        });
        used_ = 0;
    }
    // Shares the slab's ownership: the slab goes when its last block does.
    return TileStore::Block(slab_, slab_.get() + used_++ * kBlockPixels);
}

}  // namespace vemora
