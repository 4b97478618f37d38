#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "code_sheet.h"
#include "display_description.h"
#include "display_values.h"
#include "history.h"
#include "matrix_transforms.h"
#include "module_description.h"
#include "pattern_edits.h"
#include "pattern_set.h"
#include "stroke.h"

// What the user edits: the displays (each with its description, pattern, wiring and set), the
// history of their patterns, the code settings, the notation and the open side page. Every
// change goes through its methods and is announced by a signal that says what changed, so
// that views, the store and later a link to a board follow it without asking anyone else.
//
// Displays are numbered from 0 in their order (the order they were added, unless moved); their
// ids name their stored keys. A method given a display or element outside the document changes
// nothing. Signals carry the indices as they are after the change they announce.
class Document : public QObject {
    Q_OBJECT

  public:
    struct Display {
        QString id;
        quorvane::DisplayDescription desc;
        quorvane::BitPattern pattern;
        quorvane::DisplayWiring wiring;
        // The user's name for the display's array in the code; empty for the default.
        std::string codeName;
        // The display's pattern set: the main window's three displays and every module added
        // with addModule have one; a module read from a file has one when the file has.
        std::optional<quorvane::PatternSet> set;
        // The stored text of the set when it could not be read, until the store has kept it
        // aside (see restoreSet).
        std::optional<std::string> unreadableSet;
        // What the display is as a module (its kind options), for displays added as modules;
        // desc is its display() and id its name. The main window's displays have none.
        std::optional<quorvane::ModuleDescription> module;
        // Whether the code panel's code holds this display.
        bool inCode = true;
    };

    // The main window's displays, in the order addWindowDisplays adds them.
    static constexpr int kDigit1 = 0;
    static constexpr int kDigit2 = 1;
    static constexpr int kMatrix = 2;

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // Adds the seven-segment digit "d1", the fifteen-element digit "d2" and the 8 x 8 matrix
    // "mt", each with its set, to an empty document.
    void addWindowDisplays();
    // Adds a display, all dark, with its built-in wiring; nothing and a sentence saying why for
    // an id that is empty or taken, or a description no wiring serves yet.
    struct Added {
        std::optional<int> index;
        QString error;
    };
    Added addDisplay(const QString& id, const quorvane::DisplayDescription& desc);

    // Modules: each change below is one undoable step, and undo brings a display back whole
    // (pattern, wiring, set, names and place).
    //
    // Adds the module's display at index `at` (-1 or past the end: at the end), all dark, with
    // its built-in wiring and an empty set; its id is the module's name, which also names its
    // array. Nothing, and a sentence saying why, for a name nameProblem refuses.
    Added addModule(const quorvane::ModuleDescription& module, int at = -1);
    // The same at the end as a file holds a module, without a step of the history and without
    // a set (addSet gives it the file's): what a document opens with.
    Added restoreModule(const quorvane::ModuleDescription& module);
    bool removeDisplay(int display);
    // Puts the display at `from` at index `to`, the ones between move up or down by one.
    bool moveDisplay(int from, int to);
    // A module's new name (its id follows); false for a display that is no module, a name the
    // module refuses (moduleNameProblem) or one nameProblem refuses. The same name is no step.
    bool renameModule(int display, const std::string& name);
    // Another description of a module (other kind options, size or name): the pattern and the
    // set's entries keep what still fits (fitPattern), the wiring stays when it fits, else it
    // becomes the built-in one. False for a display that is no module or a name refused as
    // renameModule refuses it.
    bool setModule(int display, const quorvane::ModuleDescription& module);
    // Why `name` cannot name a module other than display `except`, as a sentence: not an
    // identifier of every code language, or the name of another display (letter case aside,
    // since Rust writes names in capitals). Empty when it can.
    QString nameProblem(const std::string& name, int except = -1) const;

    int displayCount() const { return static_cast<int>(displays_.size()); }
    bool hasDisplay(int display) const { return display >= 0 && display < displayCount(); }
    // Null outside the document.
    const Display* display(int display) const;
    int indexOf(const QString& id) const;  // -1 when there is none
    // The pattern of a display; an empty one outside the document.
    const quorvane::BitPattern& pattern(int display) const;

    // Pattern edits, each one step of the history (or part of the open step or stroke).
    // They return whether the pattern changed.
    bool setPattern(int display, const quorvane::BitPattern& pattern);
    bool setElement(int display, int element, bool lit);
    bool press(int display, int element, quorvane::PressModifiers modifiers = {});
    bool fill(int display, bool lit);
    // The grid commands: false for a segment display or a quarter turn of a grid that is not
    // square.
    bool transform(int display, quorvane::GridTransform transform);
    bool invert(int display);
    // The display's numbers as the firmware has them (through its wiring).
    bool setNumbers(int display, const std::vector<std::uint64_t>& numbers);
    // Reads a typed or pasted text through the display's wiring; a rejected text changes
    // nothing and gives the reason.
    quorvane::TextImport importText(int display, std::string_view text);
    // Reads a stored text (the built-in order, see storedText) without a step of the
    // history: what the document opens with.
    quorvane::TextImport restorePattern(int display, std::string_view text);

    // The field text through the wiring, and the stored text (built-in order, decimal).
    std::string fieldText(int display, quorvane::Notation notation) const;
    std::string storedText(int display) const;
    quorvane::WiredNumbers numbers(int display) const;
    // The values a driver sends for the display's pattern, or for `pattern` (a preview), in its
    // wiring and output order (module_output.h): a segment module's digits in the digit order,
    // a chain's modules in chain order, eight bytes per character cell, else numbers(). Empty
    // outside the document or for a pattern of another size.
    std::vector<std::uint64_t> outputValues(int display) const;
    std::vector<std::uint64_t> outputValues(int display, const quorvane::BitPattern& pattern) const;

    // Puts a text on the display (displayTextFrames): segment digits show their characters,
    // character cells one character each, other grids the 5 x 8 font. A text wider than a grid
    // becomes scrolling frames in the display's set (in place of its entries), the pattern its
    // first frame. One step of the history.
    struct TextShown {
        bool shown = false;  // false outside the document
        int frames = 0;      // 1, or the frames put in the set
        QString problem;     // what of the text is left out, empty when all is shown
    };
    TextShown showText(int display, std::string_view text);

    // Groups the pattern edits up to the matching endStep into one step (steps nest).
    void beginStep();
    void endStep();

    // Drag painting: the press on `element` toggles it (with the row or column rule on a
    // grid); each element entered later takes the state it took. One step from begin to end.
    bool beginStroke(int display, int element, quorvane::PressModifiers modifiers);
    bool strokeEnter(int display, int element);
    void endStroke();
    bool stroking() const { return stroke_.active(); }
    int strokeDisplay() const { return stroke_.active() ? strokeDisplay_ : -1; }

    // Undo and redo of the patterns; false when there is nothing to undo or redo.
    bool undo();
    bool redo();
    const quorvane::History& history() const { return history_; }

    // A pattern shown on a display in place of its own (frames played from a set): no change
    // of the pattern, the history or the store. Any edit of that display ends it.
    void showPreview(int display, const quorvane::BitPattern& pattern);
    void endPreview(int display);
    const quorvane::BitPattern* preview(int display) const;
    // What the display shows: the preview, else its pattern.
    const quorvane::BitPattern& shownPattern(int display) const;

    // Wiring; false (no change) for a wiring of another kind than the display takes. With
    // `undoable` the change is a step of the history (what a wiring found for the user is).
    bool setWiring(int display, const quorvane::DisplayWiring& wiring, bool undoable = false);
    const quorvane::DisplayWiring* wiring(int display) const;

    // Sets; setSet puts `set` in place of the display's whole set (false, no change, for a set
    // of another description or a display without one); with `undoable` the replacement is a
    // step of the history.
    const quorvane::PatternSet* set(int display) const;
    bool setSet(int display, const quorvane::PatternSet& set, bool undoable = false);
    // Gives a display that has no set the set `set` (announced by setChanged); false, no
    // change, for a display that has one or a set of another description.
    bool addSet(int display, const quorvane::PatternSet& set);
    // Reads a stored set text in place of the display's set (announced by setChanged). A text
    // that cannot be read loads nothing: the set is emptied, the text is kept as
    // unreadableSet until forgetUnreadableSet, and the result says why.
    quorvane::SetDecodeResult restoreSet(int display, std::string_view text);
    // Null when the display's stored set was read, or its text has been kept aside since.
    const std::string* unreadableSet(int display) const;
    void forgetUnreadableSet(int display);
    // The sentence about the stored sets that could not be read at the opening, empty when all
    // were read.
    const QString& setLoadProblem() const { return setLoadProblem_; }
    void setSetLoadProblem(const QString& problem) { setLoadProblem_ = problem; }

    // The code settings. The sheet holds the main window's three displays' names and wirings.
    quorvane::CodeSheet codeSheet() const;
    quorvane::CodeExport codeExport() const { return exported_; }
    void setCodeLanguage(quorvane::CodeLanguage language);
    void setProgmem(bool progmem);
    void setCodeExport(quorvane::CodeExport exported);
    // Whether an exported set of frames (a grid's set, or any set whose entries have delays of
    // their own) is followed by the array of its frames' delays (frameDelayCode). Off by
    // default; announced by codeSettingsChanged.
    bool frameDelaysExported() const { return delaysExported_; }
    void setFrameDelaysExported(bool exported);
    // An empty name means the default; a name no language accepts is refused (false).
    bool setCodeName(int display, const std::string& name);
    // The code of every display: the current patterns, or the sets when `exported` says so
    // (a display without a set gives its pattern).
    std::string code(quorvane::CodeExport exported) const;
    // The code the code panel shows and copies: the displays chosen for it (setCodeIncluded),
    // each display's set left out when it is empty, the imports at the top.
    std::string chosenCode() const;
    // Which displays the chosen code holds; false (no change) outside the document.
    bool setCodeIncluded(int display, bool included);
    // The notation of the code; none follows the window's.
    std::optional<quorvane::Notation> codeNotation() const { return codeNotation_; }
    void setCodeNotation(std::optional<quorvane::Notation> notation);
    void setCDialect(quorvane::CDialect dialect);
    // Arrays wrapped to quorvane::kCodeLineWidth columns, or each on one line.
    void setCodeWrapped(bool wrapped);
    // The part of code() for a display other than the main window's three: its set when
    // `exported` says so and it has one (with its delays when frameDelaysExported), else its
    // pattern. Empty outside the document.
    std::string moduleCode(int display, quorvane::CodeExport exported) const;

    quorvane::Notation notation() const { return notation_; }
    void setNotation(quorvane::Notation notation);

    // The object name of the side page that is open (as stored: a view that has no such page
    // shows none), empty when none is open.
    const QString& sidePage() const { return sidePage_; }
    void setSidePage(const QString& page);
    // Frames per second of a set played on its display, for the entries without a delay of
    // their own; a rate outside 1-30 is refused.
    static constexpr int kMinFrameRate = 1;
    static constexpr int kMaxFrameRate = 30;
    static constexpr int kDefaultFrameRate = 5;
    int frameRate() const { return frameRate_; }
    void setFrameRate(int framesPerSecond);

  signals:
    // A display's pattern changed: the elements whose state changed, in ascending order.
    void patternChanged(int display, const QList<int>& elements);
    // What a display shows changed without a change of its pattern (a preview came or went).
    void previewChanged(int display, const QList<int>& elements);
    // A preview ended because the display was edited or endPreview was called.
    void previewEnded(int display);
    // The undo or redo list changed.
    void historyChanged();
    void wiringChanged(int display);
    void setChanged(int display);
    // Language, PROGMEM, export choice, an array name, the notation, dialect or wrapping of
    // the code, or the displays it holds changed.
    void codeSettingsChanged();
    void notationChanged();
    void sidePageChanged();
    void frameRateChanged();
    // A display came, went or moved; later displays' indices changed with it.
    void displayInserted(int display);
    void displayRemoved(int display, const QString& id);
    void displayMoved(int from, int to);
    // A display was renamed or became another description: redraw it whole (its pattern may be
    // of another size). setChanged, wiringChanged and codeSettingsChanged follow when those
    // changed too.
    void displayChanged(int display);

  private:
    Display* mutableDisplay(int display);
    // Puts `next` in place of the display's pattern, records or collects the step and tells
    // the listeners. `record` false leaves the history alone.
    bool apply(int display, quorvane::BitPattern next, bool record = true);
    void announce(int display, const quorvane::BitPattern& before);
    bool stepHistory(bool back);
    void restoreStep(const quorvane::HistoryStep& step, bool before);
    void flushCollected();
    void recordCollected();
    // Structure changes: begun (the open stroke ended, the open step's pattern changes closed),
    // made, recorded as a step (or as part of the open one); and done or undone without a
    // record.
    void beginStructure();
    void recordStructure(std::shared_ptr<const quorvane::StructureChange> change);
    void restoreStructure(const quorvane::StructureChange& change, bool before);
    // A module's display, all dark, with its built-in wiring and no set.
    static Display moduleDisplay(const quorvane::ModuleDescription& module);
    void insertDisplay(int at, Display shown);
    void eraseDisplay(int display);
    void moveRaw(int from, int to);
    void replaceDisplay(int display, Display shown);
    void replaceSet(int display, const quorvane::PatternSet& set);
    // The module's elements that are always dark (a 5 x 7 cursor row) made dark in `pattern`.
    static void darkenAlwaysDark(const Display& shown, quorvane::BitPattern& pattern);
    // Applies `edit` to a copy of a grid display's pattern and takes the result when it says so.
    bool editGrid(int display, const std::function<bool(const quorvane::DisplayDescription&,
                                                        quorvane::BitPattern&)>& edit);

    std::vector<Display> displays_;
    quorvane::History history_;
    int openSteps_ = 0;
    // The open step: what is done so far, and the displays whose patterns changed since its
    // last structure change (each once, with its pattern before), made into pattern changes when
    // the step closes or the structure changes.
    quorvane::HistoryStep pending_;
    struct Collected {
        int display;
        quorvane::BitPattern before;
    };
    std::vector<Collected> collected_;
    quorvane::PatternStroke stroke_;
    int strokeDisplay_ = -1;
    std::vector<std::optional<quorvane::BitPattern>> previews_;

    // Exports keep the C dialect and one-line arrays they have always had; the window's store
    // opens the document with the user's choices (ISO C and wrapped arrays by default).
    quorvane::CodeStyle style_{quorvane::CodeLanguage::C,
                               quorvane::Notation::Hex,
                               false,
                               quorvane::CDialect::Gnu,
                               0,
                               true};
    std::optional<quorvane::Notation> codeNotation_;
    quorvane::CodeExport exported_ = quorvane::CodeExport::Patterns;
    bool delaysExported_ = false;
    quorvane::Notation notation_ = quorvane::Notation::Bin;
    QString sidePage_;
    QString setLoadProblem_;
    int frameRate_ = kDefaultFrameRate;
};
