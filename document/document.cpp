#include "document.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display_edit.h"
#include "matrix_transforms.h"
#include "module_output.h"
#include "pattern_fit.h"
#include "text_on_display.h"

using quorvane::BitPattern;
using quorvane::DisplayDescription;

namespace {

const BitPattern kNoPattern;

QList<int> toList(const std::vector<int>& elements) {
    return QList<int>(elements.begin(), elements.end());
}

std::size_t patternBytes(const BitPattern& pattern) {
    return static_cast<std::size_t>((pattern.size() + 63) / 64) * 8;
}

std::size_t entriesBytes(const std::vector<quorvane::PatternEntry>& entries) {
    std::size_t bytes = entries.capacity() * sizeof(quorvane::PatternEntry);
    for (const quorvane::PatternEntry& entry : entries) {
        bytes += entry.name.capacity() + patternBytes(entry.pattern.bits());
    }
    return bytes;
}

std::size_t displayBytes(const std::optional<Document::Display>& shown) {
    if (!shown) {
        return 0;
    }
    std::size_t bytes = sizeof(Document::Display) + patternBytes(shown->pattern) +
                        static_cast<std::size_t>(shown->id.capacity()) * 2 +
                        shown->codeName.capacity();
    if (shown->set) {
        bytes += entriesBytes(shown->set->entries());
    }
    return bytes + (shown->unreadableSet ? shown->unreadableSet->capacity() : 0);
}

// A change of the list of displays or of one display beyond its pattern, as the history keeps
// it: enough to do it again and to undo it.
struct DisplayEdit final : quorvane::StructureChange {
    enum class Kind : std::uint8_t { Insert, Remove, Move, Replace, Set };
    Kind kind;
    int index = 0;
    int to = 0;  // Move: where the display went
    // Insert and Remove: the display; Replace: the display before and after.
    std::optional<Document::Display> before;
    std::optional<Document::Display> after;
    // Set: the entries that changed, not the whole sets (which may hold 256 large frames).
    quorvane::SetSplice set;

    DisplayEdit(Kind kind, int index) : kind(kind), index(index) {}

    std::size_t bytes() const override {
        return sizeof(DisplayEdit) + displayBytes(before) + displayBytes(after) +
               entriesBytes(set.removed) + entriesBytes(set.inserted);
    }
};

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
    displays_.push_back({id,
                         desc,
                         BitPattern(desc.elementCount()),
                         *wiring,
                         {},
                         std::nullopt,
                         std::nullopt,
                         std::nullopt});
    previews_.emplace_back();
    return {displayCount() - 1, {}};
}

QString Document::nameProblem(const std::string& name, int except) const {
    if (const std::string problem = quorvane::moduleNameProblem(name); !problem.empty()) {
        return QString::fromStdString(problem);
    }
    const QString id = QString::fromStdString(name);
    for (int k = 0; k < displayCount(); ++k) {
        const QString& other = displays_[static_cast<std::size_t>(k)].id;
        if (k == except || other.compare(id, Qt::CaseInsensitive) != 0) {
            continue;
        }
        if (other == id) {
            return QStringLiteral("There is a module \u201C%1\u201D already.").arg(id);
        }
        return QStringLiteral(
                   "\u201C%1\u201D differs from the module \u201C%2\u201D only in "
                   "letter case, which names in Rust's capitals do not tell apart.")
            .arg(id, other);
    }
    return {};
}

Document::Added Document::addModule(const quorvane::ModuleDescription& module, int at) {
    if (const QString problem = nameProblem(module.name()); !problem.isEmpty()) {
        return {std::nullopt, problem};
    }
    beginStructure();
    const int index = at < 0 || at > displayCount() ? displayCount() : at;
    Display shown = moduleDisplay(module);
    shown.set.emplace(module.display());
    auto edit = std::make_shared<DisplayEdit>(DisplayEdit::Kind::Insert, index);
    edit->before = shown;
    insertDisplay(index, std::move(shown));
    recordStructure(std::move(edit));
    return {index, {}};
}

Document::Added Document::restoreModule(const quorvane::ModuleDescription& module) {
    if (const QString problem = nameProblem(module.name()); !problem.isEmpty()) {
        return {std::nullopt, problem};
    }
    insertDisplay(displayCount(), moduleDisplay(module));
    return {displayCount() - 1, {}};
}

Document::Display Document::moduleDisplay(const quorvane::ModuleDescription& module) {
    const DisplayDescription& desc = module.display();
    return {QString::fromStdString(module.name()),
            desc,
            BitPattern(desc.elementCount()),
            quorvane::builtInWiring(desc),
            {},
            std::nullopt,
            std::nullopt,
            module};
}

bool Document::removeDisplay(int display) {
    if (!hasDisplay(display)) {
        return false;
    }
    beginStructure();
    auto edit = std::make_shared<DisplayEdit>(DisplayEdit::Kind::Remove, display);
    edit->before = displays_[static_cast<std::size_t>(display)];
    eraseDisplay(display);
    recordStructure(std::move(edit));
    return true;
}

bool Document::moveDisplay(int from, int to) {
    if (!hasDisplay(from) || !hasDisplay(to) || from == to) {
        return false;
    }
    beginStructure();
    auto edit = std::make_shared<DisplayEdit>(DisplayEdit::Kind::Move, from);
    edit->to = to;
    moveRaw(from, to);
    recordStructure(std::move(edit));
    return true;
}

bool Document::renameModule(int display, const std::string& name) {
    const Display* target = this->display(display);
    if (target == nullptr || !target->module) {
        return false;
    }
    const quorvane::ModuleResult renamed = target->module->renamed(name);
    return renamed && setModule(display, *renamed.module);
}

bool Document::setModule(int display, const quorvane::ModuleDescription& module) {
    const Display* target = this->display(display);
    if (target == nullptr || !target->module || !nameProblem(module.name(), display).isEmpty()) {
        return false;
    }
    if (*target->module == module) {
        return true;
    }
    beginStructure();
    const DisplayDescription& desc = module.display();
    Display next = *target;
    next.id = QString::fromStdString(module.name());
    next.module = module;
    if (!(next.desc == desc)) {
        next.desc = desc;
        next.pattern = quorvane::fitPattern(target->desc, target->pattern, desc);
        if (!quorvane::wiringFits(desc, next.wiring)) {
            next.wiring = quorvane::builtInWiring(desc);
        }
        if (next.set) {
            next.set = quorvane::fitSet(*next.set, desc);
        }
    }
    darkenAlwaysDark(next, next.pattern);
    auto edit = std::make_shared<DisplayEdit>(DisplayEdit::Kind::Replace, display);
    edit->before = *target;
    edit->after = next;
    replaceDisplay(display, std::move(next));
    recordStructure(std::move(edit));
    return true;
}

void Document::darkenAlwaysDark(const Display& shown, BitPattern& pattern) {
    if (!shown.module || !shown.module->cursorRowDark()) {
        return;
    }
    for (int element = 0; element < pattern.size(); ++element) {
        if (shown.module->alwaysDark(element)) {
            pattern.reset(element);
        }
    }
}

void Document::beginStructure() {
    endStroke();
    // The pattern changes so far name displays by their indices before the change.
    if (openSteps_ > 0) {
        flushCollected();
    }
}

void Document::recordStructure(std::shared_ptr<const quorvane::StructureChange> change) {
    if (openSteps_ > 0) {
        pending_.emplace_back(std::move(change));
        return;
    }
    if (history_.record({std::move(change)})) {
        emit historyChanged();
    }
}

void Document::restoreStructure(const quorvane::StructureChange& change, bool before) {
    const auto* edit = dynamic_cast<const DisplayEdit*>(&change);
    if (edit == nullptr) {
        return;
    }
    switch (edit->kind) {
        case DisplayEdit::Kind::Insert:
        case DisplayEdit::Kind::Remove:
            // Undoing an insertion removes, as doing a removal does.
            if (before == (edit->kind == DisplayEdit::Kind::Insert)) {
                eraseDisplay(edit->index);
            } else {
                insertDisplay(edit->index, *edit->before);
            }
            break;
        case DisplayEdit::Kind::Move:
            before ? moveRaw(edit->to, edit->index) : moveRaw(edit->index, edit->to);
            break;
        case DisplayEdit::Kind::Replace:
            replaceDisplay(edit->index, before ? *edit->before : *edit->after);
            break;
        case DisplayEdit::Kind::Set: {
            const quorvane::PatternSet* now = set(edit->index);
            const std::optional<quorvane::PatternSet> spliced =
                now == nullptr ? std::nullopt
                : before ? quorvane::splicedSet(*now, edit->set.first, edit->set.inserted.size(),
                                                edit->set.removed)
                         : quorvane::splicedSet(*now, edit->set.first, edit->set.removed.size(),
                                                edit->set.inserted);
            if (spliced) {
                replaceSet(edit->index, *spliced);
            }
            break;
        }
    }
}

void Document::insertDisplay(int at, Display shown) {
    displays_.insert(displays_.begin() + at, std::move(shown));
    previews_.insert(previews_.begin() + at, std::nullopt);
    emit displayInserted(at);
}

void Document::eraseDisplay(int display) {
    endPreview(display);
    const QString id = displays_[static_cast<std::size_t>(display)].id;
    displays_.erase(displays_.begin() + display);
    previews_.erase(previews_.begin() + display);
    emit displayRemoved(display, id);
}

void Document::moveRaw(int from, int to) {
    const auto rotate = [from, to](auto& list) {
        const auto first = list.begin();
        if (from < to) {
            std::rotate(first + from, first + from + 1, first + to + 1);
        } else {
            std::rotate(first + to, first + from, first + from + 1);
        }
    };
    rotate(displays_);
    rotate(previews_);
    emit displayMoved(from, to);
}

void Document::replaceDisplay(int display, Display shown) {
    endPreview(display);
    Display& target = displays_[static_cast<std::size_t>(display)];
    const bool setChanges = target.set != shown.set;
    const bool wiringChanges = target.wiring != shown.wiring;
    const bool nameChanges = target.id != shown.id || target.codeName != shown.codeName;
    target = std::move(shown);
    emit displayChanged(display);
    if (setChanges) {
        emit setChanged(display);
    }
    if (wiringChanges) {
        emit wiringChanged(display);
    }
    if (nameChanges) {
        emit codeSettingsChanged();
    }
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
    darkenAlwaysDark(*target, next);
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
                collected_.push_back({display, before});
            }
        } else {
            history_.record({quorvane::PatternChange(display, before, target->pattern)});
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
    quorvane::TextImport read =
        quorvane::importText(target->desc, quorvane::builtInWiring(target->desc), text);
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

std::vector<std::uint64_t> Document::outputValues(int display) const {
    return outputValues(display, pattern(display));
}

std::vector<std::uint64_t> Document::outputValues(int display, const BitPattern& pattern) const {
    const Display* shown = this->display(display);
    if (shown == nullptr) {
        return {};
    }
    return quorvane::outputValues(shown->desc, shown->module ? &*shown->module : nullptr,
                                  shown->wiring, pattern);
}

Document::TextShown Document::showText(int display, std::string_view text) {
    const Display* target = this->display(display);
    if (target == nullptr) {
        return {false, 0, QStringLiteral("There is no such display.")};
    }
    quorvane::TextFrames made = quorvane::displayTextFrames(
        target->desc, target->module ? &*target->module : nullptr, text);
    TextShown shown{true, 1, QString::fromStdString(made.message)};
    beginStep();
    if (made.frames.size() > 1 && target->set) {
        quorvane::PatternSet frames(target->desc);
        for (std::size_t k = 0; k < made.frames.size(); ++k) {
            frames.add(made.frames[k], "Frame " + std::to_string(k + 1));
        }
        setSet(display, frames, true);
        shown.frames = static_cast<int>(frames.size());
    } else if (made.frames.size() > 1) {
        const QString noSet = QStringLiteral(
            "The text is wider than the display, which has no "
            "set for its scrolling frames; it shows the first.");
        shown.problem = shown.problem.isEmpty() ? noSet : shown.problem + u' ' + noSet;
    }
    setPattern(display, made.frames.front().bits());
    endStep();
    return shown;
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

void Document::flushCollected() {
    for (const Collected& change : collected_) {
        pending_.emplace_back(
            quorvane::PatternChange(change.display, change.before, pattern(change.display)));
    }
    collected_.clear();
}

void Document::recordCollected() {
    flushCollected();
    if (history_.record(std::exchange(pending_, {}))) {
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
    // Undo walks the changes backwards, so that each finds the displays as it left them.
    const auto restore = [this, before](const quorvane::HistoryChange& each) {
        if (const auto* change = std::get_if<quorvane::PatternChange>(&each)) {
            const BitPattern& now = pattern(change->display());
            apply(change->display(), before ? change->before(now) : change->after(now), false);
        } else if (const auto& structure =
                       std::get<std::shared_ptr<const quorvane::StructureChange>>(each)) {
            restoreStructure(*structure, before);
        }
    };
    if (before) {
        std::for_each(step.rbegin(), step.rend(), restore);
    } else {
        std::for_each(step.begin(), step.end(), restore);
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

bool Document::setWiring(int display, const quorvane::DisplayWiring& wiring, bool undoable) {
    Display* target = mutableDisplay(display);
    if (target == nullptr || !quorvane::wiringFits(target->desc, wiring)) {
        return false;
    }
    if (target->wiring == wiring) {
        return true;
    }
    if (!undoable) {
        target->wiring = wiring;
        emit wiringChanged(display);
        return true;
    }
    beginStructure();
    Display next = *target;
    next.wiring = wiring;
    auto edit = std::make_shared<DisplayEdit>(DisplayEdit::Kind::Replace, display);
    edit->before = *target;
    edit->after = next;
    replaceDisplay(display, std::move(next));
    recordStructure(std::move(edit));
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

bool Document::setSet(int display, const quorvane::PatternSet& set, bool undoable) {
    Display* target = mutableDisplay(display);
    if (target == nullptr || !target->set || !(target->set->desc() == set.desc())) {
        return false;
    }
    if (*target->set == set) {
        return true;
    }
    if (!undoable) {
        replaceSet(display, set);
        return true;
    }
    beginStructure();
    auto edit = std::make_shared<DisplayEdit>(DisplayEdit::Kind::Set, display);
    edit->set = quorvane::setSplice(*target->set, set);
    replaceSet(display, set);
    recordStructure(std::move(edit));
    return true;
}

void Document::replaceSet(int display, const quorvane::PatternSet& set) {
    *mutableDisplay(display)->set = set;
    emit setChanged(display);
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
    const quorvane::ModuleDescription* module = shown->module ? &*shown->module : nullptr;
    if (exported == quorvane::CodeExport::Sets && shown->set) {
        std::string code = quorvane::outputSetCode(style, name, shown->desc, module,
                                                   shown->wiring, *shown->set);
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
    return quorvane::outputCode(style, name, shown->desc, module, shown->wiring, shown->pattern);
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
