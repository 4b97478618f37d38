#include <QAbstractButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

#include "control_table.h"
#include "led_shapes.h"
#include "rectangle_control.h"
#include "window_fixture.h"

namespace {

using LayoutTest = WindowTest;

namespace table = quorvane::controls;

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char* classOf(table::Kind kind) {
    switch (kind) {
        case table::Kind::Button:
            return "QPushButton";
        case table::Kind::Placeholder:
        case table::Kind::StatusFrame:
            return "RectangleControl";
        case table::Kind::Field:
            return "QLineEdit";
        case table::Kind::Label:
            return "QLabel";
        case table::Kind::TextArea:
            return "QTextEdit";
        case table::Kind::RadioGroup:
            return "QWidget";
    }
    return "";
}

QString captionOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    return {};
}

}  // namespace

TEST_F(LayoutTest, ControlsAreCreatedInOrderWithGeometryCaptionsAndTooltips) {
    QStringList created;
    for (QObject* child : window->children()) {
        if (child->isWidgetType() && !child->objectName().isEmpty()) {
            created << child->objectName();
        }
    }
    QStringList expected;
    for (const table::Control& row : table::kControls) {
        expected << fromView(row.name);
    }
    // The table's controls come first, in its order; later additions follow them.
    EXPECT_EQ(created.mid(0, expected.size()), expected);

    for (const table::Control& row : table::kControls) {
        const QString name = fromView(row.name);
        SCOPED_TRACE(name.toStdString());
        auto* widget = window->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), classOf(row.kind));
        EXPECT_EQ(widget->geometry(),
                  QRect(row.geometry.x, row.geometry.y, row.geometry.width, row.geometry.height));
        EXPECT_EQ(widget->toolTip(), fromView(row.tip));
        EXPECT_TRUE(widget->isEnabled());
        if (row.kind == table::Kind::Button || row.kind == table::Kind::Label) {
            EXPECT_EQ(captionOf(widget), fromView(row.caption));
        }
        EXPECT_FALSE(widget->font().bold());
        EXPECT_FALSE(widget->font().italic());
        EXPECT_FALSE(widget->font().underline());
    }
    // The version and welcome texts are the label texts after the opening.
    EXPECT_EQ(text("lProgInfo"), QStringLiteral("Version 1.22 (12 Jun 2024)"));
    EXPECT_EQ(text("lStatus"),
              QStringLiteral("WELCOME!  Click on LED segments to toggle on or off."));
}

TEST_F(LayoutTest, WindowIsAFixedCentredDocumentWindowWithoutMaximise) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvane"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->size(), QSize(900, 450));
    EXPECT_EQ(window->minimumSize(), QSize(900, 450));
    EXPECT_EQ(window->maximumSize(), QSize(900, 450));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowFullscreenButtonHint));
    EXPECT_FALSE(window->isFullScreen());

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect shown = window->frameGeometry();
    // Centred on each axis where it fits, at the area's start where it does not.
    auto start = [](int size, int from, int length) {
        return size > length ? from : from + (length - size) / 2;
    };
    EXPECT_LE(std::abs(shown.x() - start(shown.width(), area.x(), area.width())), 1)
        << shown.x() << " in " << area.x() << "+" << area.width();
    EXPECT_LE(std::abs(shown.y() - start(shown.height(), area.y(), area.height())), 1)
        << shown.y() << " in " << area.y() << "+" << area.height();
}

TEST_F(LayoutTest, TabVisitsButtonsFieldsAndTheNotationGroupSkippingLabelsAndRectangles) {
    const QStringList expected = {
        "bD1All",    "bD1Clear",  "bD2All",    "bD2Clear", "d1Out",    "d2Out",    "bD2Import",
        "bD2Export", "bD1Import", "bD1Export", "bMtAll",   "bMtClear", "mtOUt",    "bMtExport",
        "bMtImport", "bMtShftD",  "bMtShftU",  "bMtRot",   "bMtShftR", "bMtShftL", "rgOutput",
        "bMtInvert", "display1",  "display2",  "display3", "bCode",    "bSets",    "bModules"};
    auto* first = control("bD1All");
    auto* rgOutput = control("rgOutput");
    QStringList order;
    QWidget* widget = first;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(window) &&
            window->isAncestorOf(widget)) {
            // The notation group is one stop, on its selected button.
            if (rgOutput->isAncestorOf(widget)) {
                EXPECT_TRUE(static_cast<QAbstractButton*>(widget)->isChecked());
                order << QStringLiteral("rgOutput");
            } else {
                order << widget->objectName();
            }
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() < 100);
    EXPECT_EQ(order, expected);

    for (const char* name :
         {"lProgInfo", "lStatus", "lOutputRG", "rStatus", "d1place", "d2place", "mtplace"}) {
        EXPECT_EQ(control(name)->focusPolicy(), Qt::NoFocus) << name;
    }
}

TEST_F(LayoutTest, ControlsCarryTheSettingsOfTheirKind) {
    for (const table::Control& row : table::kControls) {
        if (row.kind == table::Kind::Button) {
            auto* button = window->findChild<QPushButton*>(fromView(row.name));
            SCOPED_TRACE(std::string(row.name));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isDefault());
            EXPECT_FALSE(button->isFlat());
        }
    }
    // Every push button of the control table, and no other.
    const auto tableButtons = std::ranges::count_if(
        table::kControls,
        [](const table::Control& row) { return row.kind == table::Kind::Button; });
    // ... and the two openers of the side panel and the module window's button, which are no
    // default buttons.
    EXPECT_EQ(window->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly).size(),
              tableButtons + 3);
    EXPECT_FALSE(control<QPushButton>("bCode")->isDefault());
    EXPECT_FALSE(control<QPushButton>("bModules")->isDefault());

    for (const char* name : {"d1Out", "d2Out"}) {
        auto* field = control<QLineEdit>(name);
        EXPECT_EQ(field->alignment(), Qt::AlignCenter) << name;
        EXPECT_TRUE(field->hasFrame());
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(field->placeholderText().isEmpty());
        EXPECT_TRUE(field->inputMask().isEmpty());
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(0xFFFFFF));
        EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    }

    auto* area = control<QTextEdit>("mtOUt");
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(area->tabChangesFocus());
    EXPECT_FALSE(area->isReadOnly());
    EXPECT_EQ(area->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(area->palette().color(QPalette::Base), QColor(0xFFFFFF));
    EXPECT_EQ(area->palette().color(QPalette::Text), QColor(Qt::black));
    // Without focus the selection is drawn like plain text.
    EXPECT_EQ(area->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0xFFFFFF));

    for (const char* name : {"lProgInfo", "lStatus", "lOutputRG"}) {
        auto* label = control<QLabel>(name);
        EXPECT_FALSE(label->wordWrap()) << name;
        EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction) << name;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black)) << name;
    }
    EXPECT_TRUE(control<QLabel>("lProgInfo")->alignment().testFlag(Qt::AlignRight));
    EXPECT_FALSE(control<QLabel>("lProgInfo")->autoFillBackground());
    EXPECT_FALSE(control<QLabel>("lStatus")->autoFillBackground());
    EXPECT_FALSE(control<QLabel>("lStatus")->alignment().testFlag(Qt::AlignRight));
    EXPECT_TRUE(control<QLabel>("lOutputRG")->autoFillBackground());

    for (const char* name : {"d1place", "d2place", "mtplace"}) {
        auto* placeholder = control<RectangleControl>(name);
        EXPECT_FALSE(placeholder->isVisible()) << name;
        EXPECT_EQ(placeholder->cornerSize(), 16.0);
        EXPECT_EQ(placeholder->fillColor(), QColor(0xFFFFFF));
        EXPECT_EQ(placeholder->borderWidth(), 1.0);
    }
    auto* bar = control<RectangleControl>("rStatus");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->fillColor(), QGuiApplication::palette().color(QPalette::Window));
    EXPECT_EQ(bar->borderColor(), QColor(Qt::black));
    EXPECT_EQ(bar->cornerSize(), 1.0);

    auto* group = control<QButtonGroup>("rgOutputGroup");
    EXPECT_TRUE(group->exclusive());
    ASSERT_EQ(group->buttons().size(), 3);
    const char* captions[] = {"Bin", "Hex", "Dec"};
    int previousX = -1;
    for (int id = 0; id < 3; ++id) {
        QAbstractButton* item = group->button(id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(item) != nullptr);
        EXPECT_EQ(item->text(), QString::fromLatin1(captions[id]));
        EXPECT_GT(item->x(), previousX) << "side by side, in order";
        EXPECT_EQ(item->parentWidget(), control("rgOutput"));
        previousX = item->x();
    }
}

TEST_F(LayoutTest, TextsFitTheirControls) {
    auto fits = [](QWidget* widget, const QString& text, int padding) {
        return QFontMetrics(widget->font()).horizontalAdvance(text) + padding <=
               widget->contentsRect().width();
    };
    EXPECT_TRUE(fits(control("lProgInfo"), text("lProgInfo"), 0));
    EXPECT_TRUE(fits(control("lStatus"), text("lStatus"), 0));
    EXPECT_TRUE(fits(control("lOutputRG"), text("lOutputRG"), 0));
    // The widest digit 2 mask, with the frame and text margins of the field.
    EXPECT_TRUE(fits(control("d2Out"), QStringLiteral("0b0111111111111111"), 6));
    EXPECT_TRUE(fits(control("d1Out"), QStringLiteral("0b11111111"), 6));
    EXPECT_EQ(control("d1Out")->font().family(), QApplication::font().family());

    // The binary matrix list shows whole in the two-line area, which has no scroll bars.
    auto* area = control<QTextEdit>("mtOUt");
    ASSERT_EQ(area->toPlainText().size(), 94) << "eight binary rows expected";
    EXPECT_LE(area->document()->size().height(), area->viewport()->height());
}

TEST_F(LayoutTest, TabMovesFocusAndIsNeverTyped) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* d1Out = control<QLineEdit>("d1Out");
    auto* area = control<QTextEdit>("mtOUt");
    d1Out->setFocus();
    QTest::keyClick(d1Out, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control("d2Out"));

    const QString before = area->toPlainText();
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_EQ(area->toPlainText(), before);
    EXPECT_EQ(QApplication::focusWidget(), control("bMtExport"));
}

TEST_F(LayoutTest, ShapesAreBuiltWithTheirSizesRotationsAndPositions) {
    struct Bar {
        int k;
        QPoint centre;
        double width;
        double height;
        double rotation;
    };
    const Bar digit1[] = {
        {0, {110, 50}, 14, 100, 1.570763},  {1, {170, 110}, 14, 100, 0},
        {2, {170, 230}, 14, 100, 0},        {3, {110, 290}, 14, 100, 1.570763},
        {4, {50, 230}, 14, 100, 0},         {5, {50, 110}, 14, 100, 0},
        {6, {110, 170}, 14, 100, 1.570763}, {7, {200, 290}, 14, 16, 1.570763},
    };
    const Bar digit2[] = {
        {0, {360, 50}, 14, 100, 1.570763},    {1, {420, 110}, 14, 100, 0},
        {2, {420, 230}, 14, 100, 0},          {3, {360, 290}, 14, 100, 1.570763},
        {4, {300, 230}, 14, 100, 0},          {5, {300, 110}, 14, 100, 0},
        {6, {333, 170}, 14, 46, 1.570763},    {7, {387, 170}, 14, 46, 1.570763},
        {8, {330, 110}, 12, 100, -0.3141526}, {9, {360, 110}, 12, 100, 0},
        {10, {390, 110}, 12, 100, 0.3141526}, {11, {330, 230}, 12, 100, 0.3141526},
        {12, {360, 230}, 12, 100, 0},         {13, {390, 230}, 12, 100, -0.3141526},
        {14, {450, 290}, 14, 16, 1.570763},
    };
    auto checkBar = [this](const RoundRectShape* shape, QPoint position, const Bar& bar) {
        SCOPED_TRACE(bar.k);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(position, bar.centre);
        EXPECT_EQ(shape->width(), bar.width);
        EXPECT_EQ(shape->height(), bar.height);
        EXPECT_EQ(shape->rotation(), bar.rotation);
        EXPECT_EQ(shape->cornerWidth(), 15.0);
        EXPECT_EQ(shape->cornerHeight(), 15.0);
        EXPECT_EQ(shape->borderWidth(), 2.5);
        EXPECT_EQ(shape->borderColor(), QColor(Qt::black));
        EXPECT_EQ(shape->fillColor(), app->cDefault);
        EXPECT_EQ(shape->scale(), 1.0);
        EXPECT_EQ(shape->opacity(), 1.0);
        EXPECT_EQ(shape->offset(), QPointF(0, 0));
    };
    for (const Bar& bar : digit1) {
        checkBar(window->d1Shape(bar.k), window->d1Position(bar.k), bar);
    }
    for (const Bar& bar : digit2) {
        checkBar(window->d2Shape(bar.k), window->d2Position(bar.k), bar);
    }
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const OvalShape* led = window->mtShape(i, j);
            ASSERT_NE(led, nullptr);
            EXPECT_EQ(window->mtPosition(i, j), QPoint(550 + 34 * i, 50 + 34 * j));
            EXPECT_EQ(led->width(), 20.0);
            EXPECT_EQ(led->height(), 20.0);
            EXPECT_EQ(led->rotation(), 0.0);
            EXPECT_EQ(led->borderWidth(), 2.5);
            EXPECT_EQ(led->fillColor(), app->cDefault);
        }
    }
    EXPECT_EQ(window->mtPosition(3, 5), QPoint(652, 220));
    EXPECT_EQ(window->d1Shape(8), nullptr);
    EXPECT_EQ(window->mtShape(8, 0), nullptr);
}

TEST_F(LayoutTest, MaskFieldsTakeTextOfAnyLength) {
    // Longer than QLineEdit's default limit of 32767 characters; the value comes last.
    const QString padded = QString(40000, QLatin1Char(' ')) + QStringLiteral("0x5B");
    for (const char* name : {"d1Out", "d2Out"}) {
        SCOPED_TRACE(name);
        auto* field = control<QLineEdit>(name);
        field->clear();
        field->insert(padded);
        EXPECT_EQ(field->text().size(), padded.size());
        QTest::keyClick(field, Qt::Key_Return);
    }
    EXPECT_EQ(state().d1bm, litOnly<8>({0, 1, 3, 4, 6}));
    EXPECT_EQ(state().d2bm, litOnly<15>({0, 1, 3, 4, 6}));

    auto* area = control<QTextEdit>("mtOUt");
    area->clear();
    area->insertPlainText(padded + QStringLiteral(",0,0,0,0,0,0,0"));
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_EQ(state().mtbm[1][0], 1) << "top row 0x5B";
}
