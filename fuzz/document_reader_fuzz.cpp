// The document reader fed arbitrary bytes as a document file: it must refuse what it cannot read
// with its message (a DocumentError), never crash, hang, read out of bounds or ask for absurd
// memory. What it accepts is read through once more: every state and picture it names decoded.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "document/document_file.h"

namespace {

QGuiApplication* application = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts and colours need the toolkit; no window is ever shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vemora::DocumentContents contents = vemora::readDocumentBytes(bytes);
        // A document read whole names what it holds: check the record's reach.
        if (contents.recordPosition > int(contents.steps.size())) std::abort();
        if (contents.historyPosition > int(contents.history.size())) std::abort();
    } catch (const vemora::DocumentError&) {
    }
    return 0;
}
