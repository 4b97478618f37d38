#include "main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <limits>

#include <stdexcept>

#include "app.h"
#include "led_shapes.h"
#include "rectangle_control.h"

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

void setTextColours(QWidget* widget, QPalette::ColorRole background, QPalette::ColorRole text,
                    const QColor& backgroundColour) {
    QPalette palette = widget->palette();
    palette.setColor(background, backgroundColour);
    palette.setColor(text, kBlack);
    widget->setPalette(palette);
}

}  // namespace

// The interface font at the largest pixel size, from the platform's own down, at which the
// widest fixed texts fit their fixed boxes: the version label, the 16-digit binary mask and
// the binary matrix list in the two lines of mtOUt.
QFont Main::layoutFont(const QFont& platformFont) {
    QFont font = platformFont;
    const int largest = std::max(QFontInfo(platformFont).pixelSize(), kSmallestFontPixels);
    const QString matrixList =
        QString::fromStdString(quorvane::mtText(quorvane::MatrixState{}, quorvane::Notation::Bin));
    QTextDocument document;
    document.setDocumentMargin(kMatrixTextMargin);
    document.setPlainText(matrixList);
    QTextOption wrapping = document.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    for (int pixels = largest; pixels > kSmallestFontPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        document.setDefaultFont(font);
        document.setTextWidth(kMatrixTextWidth);
        if (metrics.horizontalAdvance(QStringLiteral("Version 1.22 (12 Jun 2024)")) <= 157 &&
            metrics.horizontalAdvance(QStringLiteral("0b0111111111111111")) + 6 <= 140 &&
            document.size().height() <= kMatrixTextHeight) {
            return font;
        }
    }
    font.setPixelSize(kSmallestFontPixels);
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
        // Once shown the frame is known where the platform reports it; centre the frame.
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
                           Qt::WindowCloseButtonHint),
      modifierSource_(&QGuiApplication::queryKeyboardModifiers) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(900, 450);
    setAutoFillBackground(false);
    setFont(layoutFont(QApplication::font()));
    centreOnPrimaryScreen();

    buildControls();
    wireControls();
    setFocusOrder();
    Event_Opening();
}

Main::~Main() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void Main::centreOnPrimaryScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2,
             area.y() + (area.height() - outer.height()) / 2);
    }
}

void Main::buildControls() {
    auto place = [this](QWidget* control, const char* name, QRect geometry) {
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(geometry);
    };
    auto button = [&](const char* name, QRect geometry, const char* caption, const char* tip) {
        auto* control = new QPushButton(QString::fromUtf8(caption), this);
        place(control, name, geometry);
        control->setToolTip(QString::fromUtf8(tip));
        control->setDefault(true);
        control->setAutoDefault(false);
        return control;
    };
    auto placeholder = [&](const char* name, QRect geometry) {
        auto* control = new RectangleControl(this);
        place(control, name, geometry);
        control->setBorderWidth(1.0);
        control->setBorderColor(kBlack);
        control->setCornerSize(16.0);
        control->setFillColor(kWhite);
        return control;
    };
    auto field = [&](const char* name, QRect geometry) {
        auto* control = new QLineEdit(this);
        place(control, name, geometry);
        control->setAlignment(Qt::AlignCenter);
        control->setFrame(true);
        // QLineEdit cuts text at 32767 characters by default; the mask fields take any length.
        control->setMaxLength(std::numeric_limits<int>::max());
        setTextColours(control, QPalette::Base, QPalette::Text, kWhite);
        return control;
    };
    auto label = [&](const char* name, QRect geometry, const char* text, const char* tip) {
        auto* control = new QLabel(QString::fromUtf8(text), this);
        place(control, name, geometry);
        control->setToolTip(QString::fromUtf8(tip));
        control->setTextFormat(Qt::PlainText);
        control->setWordWrap(false);
        control->setTextInteractionFlags(Qt::NoTextInteraction);
        control->setFocusPolicy(Qt::NoFocus);
        setTextColours(control, QPalette::Window, QPalette::WindowText,
                       control->palette().color(QPalette::Window));
        return control;
    };

    bD1All = button("bD1All", {188, 43, 20, 30}, "F", "Fill all segments");
    bD1Clear = button("bD1Clear", {188, 80, 20, 30}, "C", "Clear all segments");
    bD2All = button("bD2All", {438, 43, 20, 30}, "F", "Fill all segments");
    bD2Clear = button("bD2Clear", {438, 80, 20, 30}, "C", "Clear all segments");
    d1place = placeholder("d1place", {43, 43, 165, 255});
    d2place = placeholder("d2place", {293, 43, 165, 255});
    d1Out = field("d1Out", {70, 345, 90, 22});
    d2Out = field("d2Out", {296, 345, 140, 22});
    bD2Import = button("bD2Import", {261, 345, 30, 22}, ">", "Import bitmask from clipboard");
    bD2Export = button("bD2Export", {441, 345, 30, 22}, ">", "Copy bitmask to clipboard");
    bD1Import = button("bD1Import", {35, 345, 30, 22}, ">", "Import bitmask from clipboard");
    bD1Export = button("bD1Export", {165, 345, 30, 22}, ">", "Copy bitmask to clipboard");

    rStatus = new RectangleControl(this);
    place(rStatus, "rStatus", {1, 424, 898, 25});
    rStatus->setBorderWidth(1.0);
    rStatus->setBorderColor(kBlack);
    rStatus->setCornerSize(1.0);
    rStatus->setFillColor(kBlack);

    lProgInfo =
        label("lProgInfo", {735, 427, 157, 20}, "Untitled", "Click to see program information.");
    lProgInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lProgInfo->setAutoFillBackground(false);
    lStatus = label("lStatus", {9, 427, 493, 20}, "Untitled", "");
    lStatus->setAutoFillBackground(false);

    bMtAll = button("bMtAll", {815, 43, 20, 30}, "F", "Fill all segments");
    bMtClear = button("bMtClear", {815, 80, 20, 30}, "C", "Clear all segments");
    mtplace = placeholder("mtplace", {545, 40, 258, 258});

    mtOUt = new QTextEdit(this);
    place(mtOUt, "mtOUt", {537, 345, 300, 38});
    mtOUt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mtOUt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mtOUt->setTabChangesFocus(true);
    mtOUt->setAcceptRichText(true);
    mtOUt->setLineWrapMode(QTextEdit::WidgetWidth);
    mtOUt->document()->setDocumentMargin(kMatrixTextMargin);
    {
        QTextOption option = mtOUt->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        mtOUt->document()->setDefaultTextOption(option);
        QPalette palette = mtOUt->palette();
        palette.setColor(QPalette::Base, kWhite);
        palette.setColor(QPalette::Text, kBlack);
        // An unfocused area shows its selection in the plain text colours, i.e. not at all.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, kWhite);
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, kBlack);
        mtOUt->setPalette(palette);
    }

    bMtExport = button("bMtExport", {842, 345, 30, 22}, ">", "Copy bitmask to clipboard");
    bMtImport = button("bMtImport", {502, 345, 30, 22}, ">", "Import bitmask from clipboard");
    bMtShftD = button("bMtShftD", {815, 278, 20, 20}, "\u2193", "Shift down");
    bMtShftU = button("bMtShftU", {815, 253, 20, 20}, "\u2191", "Shift up");
    bMtRot = button("bMtRot", {815, 310, 20, 20}, "O", "Rotate CW (hold Shift for CCW)");
    bMtShftR = button("bMtShftR", {783, 310, 20, 20}, "\u2192", "Shift right");
    bMtShftL = button("bMtShftL", {758, 310, 20, 20}, "\u2190", "Shift left");

    rgOutput = new QWidget(this);
    place(rgOutput, "rgOutput", {85, 394, 160, 25});
    rgOutput->setToolTip(QStringLiteral("Specify display and export format"));
    rgOutputGroup = new QButtonGroup(rgOutput);
    rgOutputGroup->setObjectName(QStringLiteral("rgOutputGroup"));
    rgOutputGroup->setExclusive(true);
    {
        auto* row = new QHBoxLayout(rgOutput);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        const char* const captions[] = {"Bin", "Hex", "Dec"};
        for (int id = 0; id < 3; ++id) {
            auto* item = new QRadioButton(QString::fromLatin1(captions[id]), rgOutput);
            item->setObjectName(QStringLiteral("rgOutput") + QString::fromLatin1(captions[id]));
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

    lOutputRG = label("lOutputRG", {35, 396, 50, 20}, "Format:", "Display and export format");
    lOutputRG->setAutoFillBackground(true);

    bMtInvert = button("bMtInvert", {815, 117, 20, 30}, "I", "Invert all segments");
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
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
    event->accept();
}

void Main::paintEvent(QPaintEvent*) {
    if (shapesBuilt_) {
        QPainter painter(this);
        Event_Paint(painter);
    }
    ++paintCount_;
}

bool Main::eventFilter(QObject* watched, QEvent* event) {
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
