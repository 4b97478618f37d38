// Feeds arbitrary bytes to the project file reader (a .quorvane file comes from anyone's
// repository) and aborts when a property that must hold for every text is broken: a text is
// read into a document or refused with a reason; what was read is whole (every pattern, set
// and module of its display's size); written back, it reads as the same bytes again; and its
// code and values can be made in every language.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "code_text.h"
#include "document.h"
#include "fuzz_check.h"
#include "project_file.h"

namespace {

void checkDocument(const Document& document) {
    for (int k = 0; k < document.displayCount(); ++k) {
        const Document::Display& shown = *document.display(k);
        FUZZ_CHECK(shown.pattern.size() == shown.desc.elementCount());
        FUZZ_CHECK(quorvane::wiringFits(shown.desc, shown.wiring));
        FUZZ_CHECK(!shown.module || shown.module->display() == shown.desc);
        FUZZ_CHECK(!shown.set || shown.set->desc() == shown.desc);
        FUZZ_CHECK(!document.outputValues(k).empty());
        FUZZ_CHECK(document.indexOf(shown.id) == k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const quorvane::ProjectLoad load = quorvane::readProjectText(text);
    FUZZ_CHECK((load.document != nullptr) == load.error.isEmpty());
    FUZZ_CHECK(!load.newerFormat || !load.document);
    if (!load.document) {
        return 0;
    }
    checkDocument(*load.document);

    // The written text is the canonical form: it reads without a warning and writes itself.
    const QByteArray written = quorvane::projectText(*load.document);
    const quorvane::ProjectLoad again = quorvane::readProjectText(written);
    FUZZ_CHECK(again.document != nullptr);
    FUZZ_CHECK(again.warnings.isEmpty());
    FUZZ_CHECK(quorvane::projectText(*again.document) == written);
    FUZZ_CHECK(again.document->displayCount() == load.document->displayCount());

    for (const quorvane::CodeLanguage language : quorvane::kCodeLanguages) {
        load.document->setCodeLanguage(language);
        for (const quorvane::CodeExport exported :
             {quorvane::CodeExport::Patterns, quorvane::CodeExport::Sets}) {
            const std::string code = load.document->code(exported);
            FUZZ_CHECK(code.empty() == (load.document->displayCount() == 0));
        }
    }
    return 0;
}
