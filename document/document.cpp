#include "document.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display_edit.h"
#include "matrix_transforms.h"

using quorvane::BitPattern;
using quorvane::DisplayDescription;

namespace {

const BitPattern kNoPattern;

QList<int> toList(const std::vector<int>& elements) {
    return QList<int>(elements.begin(), elements.end());
}

}  // namespace

Document::Document(QObject* parent) : QObject(parent) {}

Document::~Document() = default;

void Document::addWindowDisplays() {
    const std::pair<const char*, const DisplayDescription*> windowDisplays[] = {
        {"d1", &DisplayDescription::sevenSegmentDigit()},
        {"d2", &DisplayDescription::fifteenElementDigit()},
        {"mt", &DisplayDescription::matrix8x8()}};
    for (std::size_t k = 0; k < 3; ++k) {
        if (const auto added =
                addDisplay(QString::fromLatin1(windowDisplays[k].first), *windowDisplays[k].second);
            added.index) {
            displays_[static_cast<std::size_t>(*added.index)].set.emplace(
                *windowDisplays[k].second);
        }
    }
}

Document::Added Document::addDisplay(const QString& id, const DisplayDescription& desc) {
    if (id.isEmpty()) {
        return {std::nullopt, QStringLiteral("A display needs an id.")};
    }
    if (indexOf(id) >= 0) {
        return {std::nullopt, QStringLiteral("There is a display \u201C%1\u201D already.").arg(id)};
    }
    const std::optional<quorvane::DisplayWiring> wiring = quorvane::builtInDocWiring(desc);
    if (!wiring) {
        return {std::nullopt, QStringLiteral("Digits of this segment set cannot be wired yet.")};
    }
    displays_.push_back(
        {id, desc, BitPattern(desc.elementCount()), *wiring, {}, std::nullopt, std::nullopt});
    previews_.emplace_back();
    return {displayCount() - 1, {}};
}

const Document::Display* Document::display(int display) const {
    return hasDisplay(display) ? &displays_[static_cast<std::size_t>(display)] : nullptr;
}

Document::Display* Document::mutableDisplay(int display) {
    return hasDisplay(display) ? &displays_[static_cast<std::size_t>(display)] : nullptr;
}

int Document::indexOf(const QString& id) const {
    for (int k = 0; k < displayCount(); ++k) {
        if (displays_[static_cast<std::size_t>(k)].id == id) {
            return k;
        }
    }
    return -1;
}

const BitPattern& Document::pattern(int display) const {
    const Display* shown = this->display(display);
    return shown != nullptr ? shown->pattern : kNoPattern;
}

bool Document::apply(int display, BitPattern next, bool record) {
    Display* target = mutableDisplay(display);
    if (target == nullptr || next.size() != target->pattern.size()) {
        return false;
    }
    if (next == target->pattern) {
        return false;
    }
    // An edit ends a preview: the edited pattern is what the display must show.
    endPreview(display);
    BitPattern before = std::exchange(target->pattern, std::move(next));
    if (record) {
        if (openSteps_ > 0 || stroke_.active()) {
            const bool seen = std::ranges::any_of(
                collected_, [display](const auto& change) { return change.display == display; });
            if (!seen) {
                collected_.push_back({display, before, {}});
            }
        } else {
            history_.record({{display, before, target->pattern}});
            emit historyChanged();
        }
    }
    announce(display, before);
    return true;
}

void Document::announce(int display, const BitPattern& before) {
    emit patternChanged(display, toList(quorvane::changedElements(before, pattern(display))));
}

bool Document::setPattern(int display, const BitPattern& pattern) {
    return apply(display, pattern);
}

bool Document::setElement(int display, int element, bool lit) {
    BitPattern next = pattern(display);
    next.set(element, lit);
    return apply(display, std::move(next));
}

bool Document::press(int display, int element, quorvane::PressModifiers modifiers) {
    const Display* target = this->display(display);
    if (target == nullptr) {
        return false;
    }
    BitPattern next = target->pattern;
    quorvane::pressElement(target->desc, next, element, modifiers);
    return apply(display, std::move(next));
}

bool Document::fill(int display, bool lit) {
    BitPattern next = pattern(display);
    next.fill(lit);
    return apply(display, std::move(next));
}

bool Document::transform(int display, quorvane::GridTransform transform) {
    return editGrid(display, [transform](const DisplayDescription& desc, BitPattern& next) {
        return quorvane::transformPattern(desc, next, transform);
    });
}

bool Document::invert(int display) {
    return editGrid(display, [](const DisplayDescription& desc, BitPattern& next) {
        return quorvane::invertPattern(desc, next);
    });
}

bool Document::editGrid(int display,
                        const std::function<bool(const DisplayDescription&, BitPattern&)>& edit) {
    const Display* target = this->display(display);
    if (target == nullptr || !target->desc.isGrid()) {
        return false;
    }
    BitPattern next = target->pattern;
    if (!edit(target->desc, next)) {
        return false;
    }
    apply(display, std::move(next));
    return true;
}

bool Document::setNumbers(int display, const std::vector<std::uint64_t>& numbers) {
    const Display* target = this->display(display);
    if (target == nullptr) {
        return false;
    }
    return apply(display, quorvane::patternFromNumbers(target->desc, target->wiring, numbers));
}

quorvane::TextImport Document::importText(int display, std::string_view text) {
    const Display* target = this->display(display);
    if (target == nullptr) {
        return {std::nullopt, "ERROR - there is no such display"};
    }
    quorvane::TextImport read = quorvane::importText(target->desc, target->wiring, text);
    if (read.pattern) {
        apply(display, *read.pattern);
    }
    return read;
}

quorvane::TextImport Document::restorePattern(int display, std::string_view text) {
    const Display* target = this->display(display);
    if (target == nullptr) {
        return {std::nullopt, "ERROR - there is no such display"};
    }
    const std::optional<quorvane::DisplayWiring> builtIn = quorvane::builtInDocWiring(target->desc);
    quorvane::TextImport read = quorvane::importText(target->desc, *builtIn, text);
    if (read.pattern) {
        apply(display, *read.pattern, false);
    }
    return read;
}

std::string Document::fieldText(int display, quorvane::Notation notation) const {
    const Display* shown = this->display(display);
    return shown != nullptr
               ? quorvane::fieldText(shown->desc, shown->wiring, shown->pattern, notation)
               : std::string();
}

std::string Document::storedText(int display) const {
    const Display* shown = this->display(display);
    return shown != nullptr ? quorvane::storedText(shown->desc, shown->pattern) : std::string();
}

quorvane::WiredNumbers Document::numbers(int display) const {
    const Display* shown = this->display(display);
    return shown != nullptr ? quorvane::docWiredNumbers(shown->desc, shown->wiring, shown->pattern)
                            : quorvane::WiredNumbers{};
}

void Document::beginStep() {
    ++openSteps_;
}

void Document::endStep() {
    if (openSteps_ == 0) {
        return;
    }
    if (--openSteps_ == 0 && !stroke_.active()) {
        recordCollected();
    }
}

void Document::recordCollected() {
    quorvane::HistoryStep step = std::exchange(collected_, {});
    for (quorvane::PatternChange& change : step) {
        change.after = pattern(change.display);
    }
    if (history_.record(std::move(step))) {
        emit historyChanged();
    }
}

bool Document::beginStroke(int display, int element, quorvane::PressModifiers modifiers) {
    endStroke();
    Display* target = mutableDisplay(display);
    if (target == nullptr) {
        return false;
    }
    BitPattern next = target->pattern;
    if (!stroke_.begin(target->desc, element, modifiers, next)) {
        return false;
    }
    strokeDisplay_ = display;
    // The press and every element entered are collected into one step.
    apply(display, std::move(next));
    return true;
}

bool Document::strokeEnter(int display, int element) {
    if (!stroke_.active() || display != strokeDisplay_) {
        return false;
    }
    BitPattern next = pattern(display);
    return stroke_.enter(element, next) && apply(display, std::move(next));
}

void Document::endStroke() {
    if (!stroke_.active()) {
        return;
    }
    stroke_.end();
    if (openSteps_ == 0) {
        recordCollected();
    }
}

void Document::restoreStep(const quorvane::HistoryStep& step, bool before) {
    for (const quorvane::PatternChange& change : step) {
        apply(change.display, before ? change.before : change.after, false);
    }
    emit historyChanged();
}

bool Document::undo() {
    return stepHistory(true);
}

bool Document::redo() {
    return stepHistory(false);
}

bool Document::stepHistory(bool back) {
    endStroke();
    const std::optional<quorvane::HistoryStep> step =
        back ? history_.undoStep() : history_.redoStep();
    if (step) {
        restoreStep(*step, back);
    }
    return step.has_value();
}

void Document::showPreview(int display, const BitPattern& pattern) {
    const Display* target = this->display(display);
    if (target == nullptr || pattern.size() != target->pattern.size()) {
        return;
    }
    const BitPattern before = shownPattern(display);
    previews_[static_cast<std::size_t>(display)] = pattern;
    emit previewChanged(display, toList(quorvane::changedElements(before, pattern)));
}

void Document::endPreview(int display) {
    if (preview(display) == nullptr) {
        return;
    }
    const BitPattern before = shownPattern(display);
    previews_[static_cast<std::size_t>(display)].reset();
    emit previewChanged(display, toList(quorvane::changedElements(before, pattern(display))));
    emit previewEnded(display);
}

const BitPattern* Document::preview(int display) const {
    if (!hasDisplay(display)) {
        return nullptr;
    }
    const auto& shown = previews_[static_cast<std::size_t>(display)];
    return shown ? &*shown : nullptr;
}

const BitPattern& Document::shownPattern(int display) const {
    const BitPattern* shown = preview(display);
    return shown != nullptr ? *shown : pattern(display);
}

bool Document::setWiring(int display, const quorvane::DisplayWiring& wiring) {
    Display* target = mutableDisplay(display);
    if (target == nullptr || !quorvane::wiringFits(target->desc, wiring)) {
        return false;
    }
    if (target->wiring != wiring) {
        target->wiring = wiring;
        emit wiringChanged(display);
    }
    return true;
}

const quorvane::DisplayWiring* Document::wiring(int display) const {
    const Display* shown = this->display(display);
    return shown != nullptr ? &shown->wiring : nullptr;
}

const quorvane::PatternSet* Document::set(int display) const {
    const Display* shown = this->display(display);
    return shown != nullptr && shown->set ? &*shown->set : nullptr;
}

bool Document::setSet(int display, const quorvane::PatternSet& set) {
    Display* target = mutableDisplay(display);
    if (target == nullptr || !target->set || !(target->set->desc() == set.desc())) {
        return false;
    }
    if (!(*target->set == set)) {
        *target->set = set;
        emit setChanged(display);
    }
    return true;
}

bool Document::addSet(int display, const quorvane::PatternSet& set) {
    Display* target = mutableDisplay(display);
    if (target == nullptr || target->set || !(target->desc == set.desc())) {
        return false;
    }
    target->set = set;
    emit setChanged(display);
    return true;
}

quorvane::SetDecodeResult Document::restoreSet(int display, std::string_view text) {
    Display* target = mutableDisplay(display);
    if (target == nullptr || !target->set) {
        return {std::nullopt, "there is no such set"};
    }
    quorvane::SetDecodeResult read = quorvane::decodePatternSet(text, target->desc);
    if (read.set) {
        target->unreadableSet.reset();
        setSet(display, *read.set);
    } else {
        target->unreadableSet = std::string(text);
        setSet(display, quorvane::PatternSet(target->desc));
    }
    return read;
}

const std::string* Document::unreadableSet(int display) const {
    const Display* shown = this->display(display);
    return shown != nullptr && shown->unreadableSet ? &*shown->unreadableSet : nullptr;
}

void Document::forgetUnreadableSet(int display) {
    if (Display* target = mutableDisplay(display)) {
        target->unreadableSet.reset();
    }
}

quorvane::CodeSheet Document::codeSheet() const {
    quorvane::CodeSheet sheet;
    sheet.style = style_;
    sheet.style.notation = codeNotation_.value_or(notation_);
    sheet.exported = exported_;
    for (int k = 0; k < std::min(displayCount(), 3); ++k) {
        const Display& shown = displays_[static_cast<std::size_t>(k)];
        sheet.names[static_cast<std::size_t>(k)] = shown.codeName;
        if (const auto* digit = std::get_if<quorvane::SegmentWiring>(&shown.wiring)) {
            (k == kDigit2 ? sheet.wirings.digit2 : sheet.wirings.digit1) = *digit;
        } else {
            sheet.wirings.matrix = std::get<quorvane::MatrixWiring>(shown.wiring);
        }
    }
    return sheet;
}

void Document::setCodeLanguage(quorvane::CodeLanguage language) {
    if (style_.language != language) {
        style_.language = language;
        emit codeSettingsChanged();
    }
}

void Document::setProgmem(bool progmem) {
    if (style_.progmem != progmem) {
        style_.progmem = progmem;
        emit codeSettingsChanged();
    }
}

void Document::setCodeExport(quorvane::CodeExport exported) {
    if (exported_ != exported) {
        exported_ = exported;
        emit codeSettingsChanged();
    }
}

void Document::setFrameDelaysExported(bool exported) {
    if (delaysExported_ != exported) {
        delaysExported_ = exported;
        emit codeSettingsChanged();
    }
}

bool Document::setCodeName(int display, const std::string& name) {
    Display* target = mutableDisplay(display);
    if (target == nullptr) {
        return false;
    }
    if (!name.empty() && quorvane::codeNameFromText(name).empty()) {
        return false;
    }
    if (target->codeName != name) {
        target->codeName = name;
        emit codeSettingsChanged();
    }
    return true;
}

namespace {

bool isWindowDisplay(const Document::Display& shown, const char* id,
                     const DisplayDescription& desc) {
    return shown.id == QLatin1String(id) && shown.desc == desc && shown.set.has_value();
}

// The code of the main window's three displays through the code sheet, when the document
// begins with them.
std::optional<std::array<std::string, 3>> windowCodeParts(
    const std::vector<Document::Display>& displays, const quorvane::CodeSheet& sheet) {
    if (displays.size() < 3 ||
        !isWindowDisplay(displays[0], "d1", DisplayDescription::sevenSegmentDigit()) ||
        !isWindowDisplay(displays[1], "d2", DisplayDescription::fifteenElementDigit()) ||
        !isWindowDisplay(displays[2], "mt", DisplayDescription::matrix8x8())) {
        return std::nullopt;
    }
    if (sheet.exported == quorvane::CodeExport::Sets) {
        return quorvane::setsCodeParts(sheet, *displays[0].set, *displays[1].set, *displays[2].set);
    }
    const BitPattern patterns[] = {displays[0].pattern, displays[1].pattern, displays[2].pattern};
    return quorvane::patternsCodeParts(sheet, quorvane::windowState(patterns));
}

}  // namespace

std::string Document::code(quorvane::CodeExport exported) const {
    quorvane::CodeSheet sheet = codeSheet();
    sheet.exported = exported;
    const auto window = windowCodeParts(displays_, sheet);
    std::string out;
    const int first = window ? 3 : 0;
    for (int k = 0; k < displayCount(); ++k) {
        if (!out.empty()) {
            out += '\n';
        }
        out += k < first ? (*window)[static_cast<std::size_t>(k)] : moduleCode(k, exported);
    }
    return out;
}

std::string Document::chosenCode() const {
    const quorvane::CodeSheet sheet = codeSheet();
    const bool sets = exported_ == quorvane::CodeExport::Sets;
    const auto window = windowCodeParts(displays_, sheet);
    const int first = window ? 3 : 0;
    std::vector<std::string> parts;
    for (int k = 0; k < displayCount(); ++k) {
        const Display& shown = displays_[static_cast<std::size_t>(k)];
        if (!shown.inCode || (sets && shown.set && shown.set->empty())) {
            continue;
        }
        parts.push_back(k < first ? (*window)[static_cast<std::size_t>(k)]
                                  : moduleCode(k, exported_));
    }
    return quorvane::joinedCode(parts);
}

bool Document::setCodeIncluded(int display, bool included) {
    Display* target = mutableDisplay(display);
    if (target == nullptr) {
        return false;
    }
    if (target->inCode != included) {
        target->inCode = included;
        emit codeSettingsChanged();
    }
    return true;
}

void Document::setCodeNotation(std::optional<quorvane::Notation> notation) {
    if (codeNotation_ != notation) {
        codeNotation_ = notation;
        emit codeSettingsChanged();
    }
}

void Document::setCDialect(quorvane::CDialect dialect) {
    if (style_.cDialect != dialect) {
        style_.cDialect = dialect;
        emit codeSettingsChanged();
    }
}

void Document::setCodeWrapped(bool wrapped) {
    const int width = wrapped ? quorvane::kCodeLineWidth : 0;
    if (style_.lineWidth != width) {
        style_.lineWidth = width;
        emit codeSettingsChanged();
    }
}

std::string Document::moduleCode(int display, quorvane::CodeExport exported) const {
    const Display* shown = this->display(display);
    if (shown == nullptr) {
        return {};
    }
    const quorvane::CodeStyle style = codeSheet().style;
    // The display's id names its array when the user gave no name the language takes.
    std::string name = shown->codeName;
    if (!quorvane::isValidCodeName(style.language, name)) {
        const std::string id = shown->id.toStdString();
        name = quorvane::isValidCodeName(style.language, id) ? id : std::string();
    }
    const auto* matrix = std::get_if<quorvane::MatrixWiring>(&shown->wiring);
    const quorvane::MatrixLines lines =
        matrix != nullptr ? matrix->lines : quorvane::MatrixLines::Rows;
    if (exported == quorvane::CodeExport::Sets && shown->set) {
        std::vector<quorvane::CodeEntry> entries;
        entries.reserve(shown->set->size());
        for (const quorvane::PatternEntry& entry : shown->set->entries()) {
            entries.push_back({entry.name, quorvane::docWiredNumbers(shown->desc, shown->wiring,
                                                                     entry.pattern.bits())
                                               .values});
        }
        std::string code = quorvane::setCode(style, name, shown->desc, entries, lines);
        if (delaysExported_ && !shown->set->empty() &&
            (shown->desc.isGrid() || shown->set->hasDelays())) {
            std::vector<quorvane::DelayCodeEntry> delays;
            delays.reserve(shown->set->size());
            for (const quorvane::PatternEntry& entry : shown->set->entries()) {
                delays.push_back({entry.name, quorvane::frameDelayMs(entry, frameRate_)});
            }
            code += quorvane::frameDelayCode(style, name, shown->desc, delays);
        }
        return code;
    }
    return quorvane::patternCode(style, name, shown->desc, numbers(display).values, lines);
}

void Document::setNotation(quorvane::Notation notation) {
    if (notation_ != notation) {
        notation_ = notation;
        emit notationChanged();
    }
}

void Document::setSidePage(const QString& page) {
    if (sidePage_ != page) {
        sidePage_ = page;
        emit sidePageChanged();
    }
}

void Document::setFrameRate(int framesPerSecond) {
    if (framesPerSecond >= kMinFrameRate && framesPerSecond <= kMaxFrameRate &&
        frameRate_ != framesPerSecond) {
        frameRate_ = framesPerSecond;
        emit frameRateChanged();
    }
}
