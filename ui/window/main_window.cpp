#include "main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <limits>

#include <stdexcept>

#include "app.h"
#include "code_panel.h"
#include "control_table.h"
#include "display_view.h"
#include "document.h"
#include "document_store.h"
#include "font_fit.h"
#include "led_accessible.h"
#include "led_board.h"
#include "led_shapes.h"
#include "long_text_guard.h"
#include "rectangle_control.h"
#include "set_panel.h"
#include "status_accessible.h"
#include "utf8_qstring.h"
#include "window_panel_host.h"
#include "window_placement.h"

namespace {

Main* s_instance = nullptr;

const QColor kWhite{0xFF, 0xFF, 0xFF};
const QColor kBlack{0x00, 0x00, 0x00};

// The key text as the key handlers expect it: Return and Enter always read as a carriage
// return, even where the platform gives them no text.
QString keyText(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return event.text().isEmpty() ? QStringLiteral("\r") : event.text();
    }
    return event.text();
}

// Control and Meta combinations are shortcuts (Ctrl+C types code 3 on X11), not typed keys;
// they go straight to the field.
bool isShortcut(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return false;
    }
    return (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
}

// Runs `apply` now and again after every change of appearance, while `widget` lives.
template <typename Apply>
void followAppearance(QWidget* widget, Apply apply) {
    apply();
    if (const App* app = App::instance()) {
        QObject::connect(app, &App::appearanceChanged, widget, apply);
    }
}

// The light appearance keeps the window's own colours: black text, and `lightBackground`
// where one is given. The dark appearance takes both roles from the palette in force.
void setTextColours(QWidget* widget, QPalette::ColorRole background, QPalette::ColorRole text,
                    const QColor& lightBackground = QColor()) {
    followAppearance(widget, [widget, background, text, lightBackground] {
        const App* app = App::instance();
        const bool dark = app != nullptr && app->darkAppearance();
        const QPalette inherited = QApplication::palette(widget);
        QPalette palette = widget->palette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, background,
                             dark || !lightBackground.isValid() ? inherited.color(group, background)
                                                                : lightBackground);
            palette.setColor(group, text, dark ? inherited.color(group, text) : kBlack);
        }
        widget->setPalette(palette);
    });
}

// An unfocused text area shows its selection in its plain text colours, i.e. not at all.
void hideSelectionWithoutFocus(QWidget* widget) {
    followAppearance(widget, [widget] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         palette.color(QPalette::Active, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::Text));
        widget->setPalette(palette);
    });
}

}  // namespace

// The interface font at the largest pixel size, from the platform's own down, at which the
// widest fixed texts fit their fixed boxes: the version label, the 16-digit binary mask and
// the binary matrix list in the two lines of mtOUt.
QFont Main::layoutFont(const QFont& platformFont) {
    QFont font = platformFont;
    const int largest = std::max(QFontInfo(platformFont).pixelSize(), kSmallestFontPixels);
    namespace table = quorvane::controls;
    const table::Rect versionBox = table::find("lProgInfo")->geometry;
    const table::Rect widestField = table::find("d2Out")->geometry;
    const QString versionText = toQString(table::kVersionText);
    FontFit fit;
    fit.lines = {{versionText, double(versionBox.width)},
                 {QStringLiteral("0b0111111111111111"), double(widestField.width - kFieldPadding)}};
    fit.boxText =
        QString::fromStdString(quorvane::mtText(quorvane::MatrixState{}, quorvane::Notation::Bin));
    fit.boxWidth = kMatrixTextWidth;
    fit.boxHeight = kMatrixTextHeight;
    fit.boxMargin = kMatrixTextMargin;
    // Measured once at the largest size and scaled: only the sizes that may fit are laid out.
    font.setPixelSize(fit.largestFitting(platformFont, largest, kSmallestFontPixels));
    return font;
}

Main* Main::instance() {
    if (s_instance == nullptr) {
        if (App::instance() == nullptr) {
            throw std::logic_error("the main window needs the application object first");
        }
        auto* window = new Main();
        s_instance = window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        // Placed again once the window manager's frame is known (see window_placement.h).
        window->centreOnPrimaryScreen();
    }
    return s_instance;
}

Main* Main::existing() {
    return s_instance;
}

void Main::destroyInstance() {
    delete s_instance;
}

Main::Main()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(900, 450);
    setAutoFillBackground(false);
    setFont(layoutFont(QApplication::font()));
    centreOnPrimaryScreen();

    document_ = new Document(this);
    document_->addWindowDisplays();
    store_ = new DocumentStore(*document_, App::preferences(), this);

    buildControls();
    wireControls();
    buildHistoryActions();
    connectDocument();
    Event_Opening();
    buildDisplayViews();
    buildSidePanel();
    panelHost_ = new WindowPanelHost(*this);
    // The pages are built when first opened (or asked for); the window shows first.
    addSidePage(QStringLiteral("codePanel"), QStringLiteral("Code"), bCode,
                [this] { return new CodePanel(document_, panelHost_, nullptr); });
    addSidePage(QStringLiteral("SetPanel"), QStringLiteral("Sets"), bSets,
                [this] { return new SetPanel(document_, panelHost_, nullptr); });
    // A set that could not be read is said at once, not when its page is first built.
    if (!document_->setLoadProblem().isEmpty()) {
        showStatus(document_->setLoadProblem());
    }
    // The page the document opened with (a name no page has shows none) is built and opened
    // right after the first frame (paintEvent): the window appears without waiting for it.
    pendingSidePage_ = document_->sidePage();
    setFocusOrder();
    installLedAccessibility(*this);
    installWindowAccessibility(lStatus, sidePanel_->tabBar());
    // The LEDs and the status bar follow a change of appearance; the controls follow it
    // through their palettes.
    connect(App::instance(), &App::appearanceChanged, this, [this] {
        rStatus->setFillColor(QGuiApplication::palette().color(QPalette::Window));
        rStatus->setBorderColor(App::instance()->cBorder);
        UpdateFills(0);
        update();
    });
}

Main::~Main() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
    // The panels talk to the window while they go: they go while it is still whole.
    delete sidePanel_;
    sidePanel_ = nullptr;
    // The document goes with the children; nothing it says may reach the window then.
    disconnect(document_, nullptr, this, nullptr);
    // The base class hides and deletes the children after the board is gone; their focus
    // and mark signals must not reach it then.
    for (DisplayView* view : views_) {
        if (view != nullptr) {
            QObject::disconnect(view, nullptr, this, nullptr);
        }
    }
}

void Main::centreOnPrimaryScreen() {
    placeOnPrimaryScreen(this);
}

void Main::buildControls() {
    namespace table = quorvane::controls;
    auto button = [&](const table::Control& row) {
        auto* control = new QPushButton(toQString(row.caption), this);
        control->setToolTip(toQString(row.tip));
        control->setDefault(true);
        control->setAutoDefault(false);
        return control;
    };
    auto placeholder = [&](const table::Control&) {
        auto* control = new RectangleControl(this);
        control->setBorderWidth(1.0);
        control->setBorderColor(kBlack);
        control->setCornerSize(16.0);
        control->setFillColor(kWhite);
        return control;
    };
    auto field = [&](const table::Control&) {
        auto* control = new QLineEdit(this);
        control->setAlignment(Qt::AlignCenter);
        control->setFrame(true);
        // QLineEdit cuts text at 32767 characters by default; the mask fields take any length.
        control->setMaxLength(std::numeric_limits<int>::max());
        setTextColours(control, QPalette::Base, QPalette::Text, kWhite);
        return control;
    };
    auto label = [&](const table::Control& row) {
        // Labels show "Untitled" until the opening gives them their texts. The status line
        // keeps a failed save in view beside its messages.
        QLabel* control = row.name == "lStatus" ? new StatusLine(this) : new QLabel(this);
        control->setText(QStringLiteral("Untitled"));
        if (row.name == "lOutputRG") {
            control->setText(toQString(row.caption));
        }
        control->setToolTip(toQString(row.tip));
        control->setTextFormat(Qt::PlainText);
        control->setWordWrap(false);
        control->setTextInteractionFlags(Qt::NoTextInteraction);
        control->setFocusPolicy(Qt::NoFocus);
        setTextColours(control, QPalette::Window, QPalette::WindowText);
        return control;
    };
    auto statusFrame = [&](const table::Control&) {
        auto* control = new RectangleControl(this);
        control->setBorderWidth(1.0);
        control->setBorderColor(kBlack);
        control->setCornerSize(1.0);
        control->setFillColor(kBlack);
        return control;
    };
    auto textArea = [&](const table::Control&) {
        auto* area = new QTextEdit(this);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setTabChangesFocus(true);
        area->setAcceptRichText(true);
        area->setLineWrapMode(QTextEdit::WidgetWidth);
        area->document()->setDocumentMargin(kMatrixTextMargin);
        QTextOption option = area->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        area->document()->setDefaultTextOption(option);
        setTextColours(area, QPalette::Base, QPalette::Text, kWhite);
        hideSelectionWithoutFocus(area);
        return area;
    };
    auto radioGroup = [&](const table::Control& row) {
        auto* group = new QWidget(this);
        group->setToolTip(toQString(row.tip));
        return group;
    };

    QHash<QString, QWidget*> made;
    for (const table::Control& row : table::kControls) {
        QWidget* control = nullptr;
        switch (row.kind) {
            case table::Kind::Button:
                control = button(row);
                break;
            case table::Kind::Placeholder:
                control = placeholder(row);
                break;
            case table::Kind::Field:
                control = field(row);
                break;
            case table::Kind::StatusFrame:
                control = statusFrame(row);
                break;
            case table::Kind::Label:
                control = label(row);
                break;
            case table::Kind::TextArea:
                control = textArea(row);
                break;
            case table::Kind::RadioGroup:
                control = radioGroup(row);
                break;
        }
        control->setObjectName(toQString(row.name));
        if (!row.accessibleName.empty()) {
            control->setAccessibleName(toQString(row.accessibleName));
        }
        control->setGeometry(row.geometry.x, row.geometry.y, row.geometry.width,
                             row.geometry.height);
        made.insert(control->objectName(), control);
    }
    auto get = [&made]<typename T>(T*& member, const char* name) {
        member = qobject_cast<T*>(made.value(QString::fromLatin1(name)));
        Q_ASSERT(member != nullptr);
    };
    get(bD1All, "bD1All");
    get(bD1Clear, "bD1Clear");
    get(bD2All, "bD2All");
    get(bD2Clear, "bD2Clear");
    get(d1place, "d1place");
    get(d2place, "d2place");
    get(d1Out, "d1Out");
    get(d2Out, "d2Out");
    get(bD2Import, "bD2Import");
    get(bD2Export, "bD2Export");
    get(bD1Import, "bD1Import");
    get(bD1Export, "bD1Export");
    get(rStatus, "rStatus");
    get(lProgInfo, "lProgInfo");
    // A QLabel to Qt's type system (see status_line.h).
    lStatus = static_cast<StatusLine*>(made.value(QStringLiteral("lStatus")));
    get(bMtAll, "bMtAll");
    get(bMtClear, "bMtClear");
    get(mtplace, "mtplace");
    get(mtOUt, "mtOUt");
    get(bMtExport, "bMtExport");
    get(bMtImport, "bMtImport");
    get(bMtShftD, "bMtShftD");
    get(bMtShftU, "bMtShftU");
    get(bMtRot, "bMtRot");
    get(bMtShftR, "bMtShftR");
    get(bMtShftL, "bMtShftL");
    get(rgOutput, "rgOutput");
    get(lOutputRG, "lOutputRG");
    get(bMtInvert, "bMtInvert");

    lProgInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The version label keeps out of the Tab order; F1 opens what it opens.
    lProgInfo->setAccessibleDescription(QStringLiteral("Opens About Quorvane (F1)"));
    auto* about = new QAction(QStringLiteral("About Quorvane"), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    about->setShortcutContext(Qt::WindowShortcut);
    addAction(about);
    connect(about, &QAction::triggered, this, [this] { lProgInfo_MouseDown(0, 0); });
    lProgInfo->setAutoFillBackground(false);
    lStatus->setAutoFillBackground(false);
    lOutputRG->setAutoFillBackground(true);

    rgOutputGroup = new QButtonGroup(rgOutput);
    rgOutputGroup->setObjectName(QStringLiteral("rgOutputGroup"));
    rgOutputGroup->setExclusive(true);
    auto* row = new QHBoxLayout(rgOutput);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const char* const captions[] = {"Bin", "Hex", "Dec"};
    const char* const descriptions[] = {"Masks in binary, written with 0b",
                                        "Masks in hexadecimal, written with 0x",
                                        "Masks in decimal"};
    for (int id = 0; id < 3; ++id) {
        auto* item = new QRadioButton(QString::fromLatin1(captions[id]), rgOutput);
        item->setObjectName(QStringLiteral("rgOutput") + QString::fromLatin1(captions[id]));
        item->setAccessibleDescription(QString::fromLatin1(descriptions[id]));
        rgOutputGroup->addButton(item, id);
        row->addWidget(item);
        // One tab stop for the group, on its selected button; arrows move within it.
        item->setFocusPolicy(Qt::ClickFocus);
        connect(item, &QAbstractButton::toggled, item, [item](bool checked) {
            item->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
    rgOutputGroup->button(0)->setChecked(true);
}

void Main::wireControls() {
    const std::pair<QPushButton*, void (Main::*)()> pressed[] = {
        {bD1All, &Main::bD1All_Pressed},       {bD1Clear, &Main::bD1Clear_Pressed},
        {bD2All, &Main::bD2All_Pressed},       {bD2Clear, &Main::bD2Clear_Pressed},
        {bD2Import, &Main::bD2Import_Pressed}, {bD2Export, &Main::bD2Export_Pressed},
        {bD1Import, &Main::bD1Import_Pressed}, {bD1Export, &Main::bD1Export_Pressed},
        {bMtAll, &Main::bMtAll_Pressed},       {bMtClear, &Main::bMtClear_Pressed},
        {bMtExport, &Main::bMtExport_Pressed}, {bMtImport, &Main::bMtImport_Pressed},
        {bMtShftD, &Main::bMtShftD_Pressed},   {bMtShftU, &Main::bMtShftU_Pressed},
        {bMtRot, &Main::bMtRot_Pressed},       {bMtShftR, &Main::bMtShftR_Pressed},
        {bMtShftL, &Main::bMtShftL_Pressed},   {bMtInvert, &Main::bMtInvert_Pressed},
    };
    for (const auto& [control, handler] : pressed) {
        connect(control, &QPushButton::clicked, this,
                [this, handler = handler] { (this->*handler)(); });
    }
    connect(rgOutputGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            rgOutput_SelectionChanged(rgOutputGroup, rgOutputGroup->button(id));
        }
    });
    for (QObject* watched : {static_cast<QObject*>(d1Out), static_cast<QObject*>(d2Out),
                             static_cast<QObject*>(mtOUt), static_cast<QObject*>(lProgInfo)}) {
        watched->installEventFilter(this);
    }
    // A paste far longer than any mask would freeze the field; it is applied as Return would
    // apply the field, without entering it (see long_text_guard.h).
    auto applyAtOnce = [this](std::int64_t display) {
        return [this, display](const QString& text) {
            if (display == quorvane::kDigit1) {
                ImportD1(text);
            } else if (display == quorvane::kDigit2) {
                ImportD2(text);
            } else if (!ImportMT(text)) {
                return;  // the status line shows why; the field keeps what it held
            }
            showStatus(QStringLiteral("Applied the pasted text at once: its %1 characters "
                                      "are too many to show in the field.")
                           .arg(QLocale().toString(static_cast<qlonglong>(text.size()))));
        };
    };
    new LongTextGuard(d1Out, applyAtOnce(quorvane::kDigit1));
    new LongTextGuard(d2Out, applyAtOnce(quorvane::kDigit2));
    new LongTextGuard(mtOUt, applyAtOnce(quorvane::kMatrix));
}

void Main::setFocusOrder() {
    const QList<QAbstractButton*> notations = rgOutputGroup->buttons();
    QList<QWidget*> order = {bD1All,   bD1Clear,  bD2All,    bD2Clear,  d1Out,
                             d2Out,    bD2Import, bD2Export, bD1Import, bD1Export,
                             bMtAll,   bMtClear,  mtOUt,     bMtExport, bMtImport,
                             bMtShftD, bMtShftU,  bMtRot,    bMtShftR,  bMtShftL};
    for (QAbstractButton* item : notations) {
        order.append(item);
    }
    order.append(bMtInvert);
    // The displays follow the controls of the first version, in reading order, then the
    // openers of the side panel.
    for (DisplayView* view : views_) {
        order.append(view);
    }
    order.append(bCode);
    order.append(bSets);
    order.append(bModules);
    for (qsizetype k = 1; k < order.size(); ++k) {
        setTabOrder(order[k - 1], order[k]);
    }
}

void Main::closeEvent(QCloseEvent* event) {
    Event_Closing();
    event->accept();
}

void Main::mousePressEvent(QMouseEvent* event) {
    // Presses that a control let through (labels, the status bar) belong to that control.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()) != nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press toggles as ever; the stroke it starts makes press and drag one step.
    lStatus->clear();
    pressAt(event->position().toPoint(), true);
    event->accept();
}

void Main::paintEvent(QPaintEvent* event) {
    // The focus mark is drawn just outside its display's area.
    constexpr int kMarkMargin = 8;
    if (board_ && board_->touches(event->rect().adjusted(-kMarkMargin, -kMarkMargin, kMarkMargin,
                                                         kMarkMargin))) {
        QPainter painter(this);
        // As Event_Paint draws, limited to the elements this repaint reaches.
        board_->paint(painter, event->rect());
        ++boardPaintCount_;
        paintFocusMark(painter);
    }
    if (paintCount_++ == 0 && !pendingSidePage_.isEmpty()) {
        // Runs once this frame is on the screen.
        QTimer::singleShot(0, this, &Main::openPendingSidePage);
    }
}

void Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A panel opened before the window was shown is placed for the window as shown (a window
    // of its own shows now).
    if (sidePanelOpen_) {
        placeSidePanel();
    }
}

void Main::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The panel's own window stays beside the window (the frame may have just arrived).
    if (panelWindow_ != nullptr && panelWindow_->isVisible()) {
        placeSidePanel();
    }
}

bool Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panelWindow_) {
        switch (event->type()) {
            case QEvent::Close:
                // Closing the panel's own window closes the page.
                showSidePage(nullptr);
                return false;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
                // Its own frame (a resizable window's may be larger) replaces the estimate once
                // the window manager has given it; a move by the user keeps the frame.
                if (panelWindow_->isVisible() && panelFrame_ != frameMarginsOf(*panelWindow_)) {
                    placeSidePanel();
                }
                return false;
            default:
                return false;
        }
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == d1Out || watched == d2Out || watched == mtOUt)) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (isShortcut(key)) {
            return false;
        }
        const QString text = keyText(key);
        if (watched == d1Out) {
            return d1Out_KeyDown(d1Out, text);
        }
        if (watched == d2Out) {
            return d2Out_KeyDown(d2Out, text);
        }
        return mtOUt_KeyDown(mtOUt, text);
    }
    if (watched == lProgInfo) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const QPoint at = static_cast<const QMouseEvent&>(*event).position().toPoint();
                return lProgInfo_MouseDown(at.x(), at.y());
            }
            case QEvent::Enter:
                lProgInfo_MouseEnter();
                break;
            case QEvent::Leave:
                lProgInfo_MouseExit();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
