/*
 * Shows a document's displays as a scrolling column of framed items and scales them together to
 * the window. Document signals lead to sync(), which matches the items to the displays, then sets
 * the scale and shows the selection. The selection is kept as a display id, and its index is
 * looked up when needed, so it survives moves. Presses, focus changes and calls from outside all
 * end in select() and showSelection(), which announces a changed index. The scale given to the
 * views is the fit for the window times the user's zoom, worked out again on resizing, zooming and
 * layout changes.
 */
#include "module_canvas.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "module_view.h"

namespace {

// These three enter both the layouts and the arithmetic of chrome() and fitScale(); a margin set
// apart from them would make the fit wrong.
constexpr int kItemMargin = 6;
constexpr int kColumnMargin = 8;
constexpr int kSpacing = 10;

}  // namespace

// One display on the canvas: its caption over its view, with a highlighted frame while it is
// selected. A press anywhere on it selects it.
class ModuleCanvas::Item : public QFrame {
  public:
    // The canvas's content_ must exist by now, as it is the parent. The view and the label are
    // children of the item and are deleted with it.
    Item(ModuleCanvas* canvas, Document* document, const QString& id)
        : QFrame(canvas->content_), canvas_(canvas), view(new ModuleView(document, id, this)) {
        setObjectName(QStringLiteral("moduleItem"));
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("moduleCaption"));
        // Names come from the document, so characters that look like markup are shown as they are.
        label->setTextFormat(Qt::PlainText);
        auto* lines = new QVBoxLayout(this);
        lines->setContentsMargins(kItemMargin, kItemMargin, kItemMargin, kItemMargin);
        lines->setSpacing(2);
        lines->addWidget(label);
        lines->addWidget(view, 0, Qt::AlignLeft | Qt::AlignTop);
        // Keeps the item at its own size instead of letting it stretch across the column.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    }

    // Read from the view and not stored, so a renamed display is found under its new id.
    const QString& id() const { return view->id(); }

    void setSelected(bool selected) {
        // Nothing is repainted when the state stays the same; showSelection() calls this for all
        // items each time.
        if (selected_ != selected) {
            selected_ = selected;
            QFont font = label->font();
            font.setBold(selected_);
            label->setFont(font);
            update();
        }
    }
    bool selected() const { return selected_; }

    // What the caption and the view's border add to the view's own size.
    QSize chrome() const {
        const QSize caption = label->sizeHint();
        // With a caption 16 high this gives 12 wide and 12 + 16 + 2 = 30 high. The caption's width
        // is left out, so a long name does not shrink the modules.
        return {2 * kItemMargin, 2 * kItemMargin + caption.height() + layout()->spacing()};
    }

    ModuleCanvas* canvas_;
    ModuleView* view;
    QLabel* label = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (!selected_) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.12f);
        painter.setBrush(fill);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The pen is 2 wide and centred on the outline, so the rectangle is drawn in by 1 to keep
        // the line inside the item.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Taking the focus already selects through focusChanged, but a view that has the focus
        // reports no change, so the selection is also made directly below.
        view->setFocus(Qt::MouseFocusReason);
        canvas_->select(id());
        event->accept();
    }

  private:
    bool selected_ = false;
};

ModuleCanvas::ModuleCanvas(Document* document, QWidget* parent)
    : QScrollArea(parent), document_(document) {
    setObjectName(QStringLiteral("moduleCanvas"));
    setAccessibleName(QStringLiteral("Module canvas"));
    // The content widget follows the viewport's size, which lets the items be centred across it.
    setWidgetResizable(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("moduleCanvasContent"));
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnMargin);
    column_->setSpacing(kSpacing);
    // The stretch stays behind the items and takes the spare height, so a short column sits at the
    // top.
    column_->addStretch(1);
    setWidget(content_);
    if (document_) {
        connect(document_, &Document::displayInserted, this, [this](int display) {
            sync();
            // The first module there is is selected; later ones leave the selection alone.
            if (selectedId_.isEmpty()) {
                // Comes after sync(), since select() turns an id without an item into no
                // selection.
                selectDisplay(display);
            }
        });
        connect(document_, &Document::displayMoved, this, [this] { sync(); });
        connect(document_, &Document::displayRemoved, this,
                [this](int display, const QString& id) { removed(display, id); });
    }
    // Displays already in the document get their items here. None becomes selected by this.
    sync();
}

void ModuleCanvas::removed(int display, const QString& id) {
    const Item* gone = itemOf(id);
    // Asked before sync() below deletes the item and its view.
    const bool hadFocus = gone != nullptr && gone->view->hasFocus();
    // The module that takes the removed one's place is selected, or the one before at the end.
    if (id == selectedId_) {
        const int count = document_->displayCount();
        // The display is already out of the count. Of three displays, removing index 2 leaves two
        // and gives min(2, 1) = 1, the one before; removing index 0 gives 0, the one that
        // followed. With none left the selection is empty.
        const Document::Display* next =
            count > 0 ? document_->display(std::min(display, count - 1)) : nullptr;
        selectedId_ = next != nullptr ? next->id : QString();
    }
    // The new id must be set before this call: sync() clears an id whose item is gone and would
    // announce an empty selection in between.
    sync();
    // The keyboard focus moves on only if the removed module held it, so that it is not taken from
    // another widget.
    if (const Item* item = itemOf(selectedId_); item != nullptr && hadFocus) {
        item->view->setFocus(Qt::OtherFocusReason);
    }
}

ModuleCanvas::~ModuleCanvas() = default;

QList<ModuleView*> ModuleCanvas::views() const {
    QList<ModuleView*> out;
    for (const Item* item : items_) {
        out.append(item->view);
    }
    return out;
}

ModuleView* ModuleCanvas::view(int display) const {
    const Document::Display* shown = document_ ? document_->display(display) : nullptr;
    const Item* item = shown != nullptr ? itemOf(shown->id) : nullptr;
    return item != nullptr ? item->view : nullptr;
}

ModuleCanvas::Item* ModuleCanvas::itemOf(const QString& id) const {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const Item* item) { return item->id() == id; });
    return found != items_.end() ? *found : nullptr;
}

int ModuleCanvas::selectedDisplay() const {
    return document_ && !selectedId_.isEmpty() ? document_->indexOf(selectedId_) : -1;
}

void ModuleCanvas::selectDisplay(int display) {
    const Document::Display* shown = document_ ? document_->display(display) : nullptr;
    select(shown != nullptr ? shown->id : QString());
}

// An unknown or empty id clears the selection.
void ModuleCanvas::select(const QString& id) {
    selectedId_ = itemOf(id) != nullptr ? id : QString();
    showSelection();
}

void ModuleCanvas::showSelection() {
    for (Item* item : items_) {
        item->setSelected(item->id() == selectedId_);
    }
    const int now = selectedDisplay();
    // The index is compared, not the id, so moving the selected display is announced too. The
    // value is stored before the signal, so a slot that selects again compares with the current
    // one.
    if (now != announcedSelection_) {
        announcedSelection_ = now;
        emit selectedChanged(now);
    }
}

// A display without a module shows its id and has no description. The view gets the same texts for
// screen readers.
void ModuleCanvas::caption(Item& item) const {
    const quorvane::ModuleDescription* module = item.view->module();
    const QString name = module != nullptr ? QString::fromStdString(module->name()) : item.id();
    const QString description =
        module != nullptr ? QString::fromStdString(module->description()) : QString();
    item.label->setText(name);
    item.label->setToolTip(description);
    item.view->setAccessibleName(name);
    item.view->setAccessibleDescription(description);
}

void ModuleCanvas::sync() {
    std::vector<Item*> ordered;
    const int count = document_ ? document_->displayCount() : 0;
    for (int display = 0; display < count; ++display) {
        const QString& id = document_->display(display)->id;
        // An existing item is kept for its display, so its view keeps its focus through moves and
        // insertions.
        Item* item = itemOf(id);
        if (item == nullptr) {
            item = new Item(this, document_, id);
            // Gaining the focus selects; losing it leaves the selection alone. The id is read when
            // the signal comes, not when it is connected.
            connect(item->view, &ModuleView::focusChanged, this,
                    [this, view = item->view](bool in) {
                        if (in) {
                            select(view->id());
                        }
                    });
            connect(item->view, &ModuleView::statusMessage, this, &ModuleCanvas::statusMessage);
            // A new name or description: the caption, the selection's id and the fit follow.
            connect(item->view, &ModuleView::layoutChanged, this, [this, item] {
                caption(*item);
                // The item's own flag is asked because selectedId_ may still hold the old id,
                // under which the item is no longer found.
                if (item->selected()) {
                    selectedId_ = item->id();
                }
                applyScale();
                showSelection();
            });
        }
        caption(*item);
        ordered.push_back(item);
    }
    // What is left out of the new order belongs to displays that are gone. Deleting an item also
    // takes it out of the layout.
    for (Item* item : items_) {
        if (std::find(ordered.begin(), ordered.end(), item) == ordered.end()) {
            delete item;
        }
    }
    items_ = std::move(ordered);
    // All items leave the layout before any is inserted again; then index k is the item's place
    // and the stretch stays last.
    for (Item* item : items_) {
        column_->removeWidget(item);
    }
    for (std::size_t k = 0; k < items_.size(); ++k) {
        column_->insertWidget(static_cast<int>(k), items_[k], 0, Qt::AlignHCenter);
    }
    if (itemOf(selectedId_) == nullptr) {
        selectedId_.clear();
    }
    // The scale is set before the selection is announced, so that listeners find the views at
    // their new size.
    applyScale();
    showSelection();
}

// Gives the largest zoom at which each module, taken alone, fits the window in width and height.
// The column as a whole may still be taller and scroll.
double ModuleCanvas::fitScale() const {
    if (items_.empty()) {
        return 1.0;
    }
    // This size does not depend on whether a scroll bar is showing now; the fit would otherwise
    // change with the bar it causes.
    const QSize room = maximumViewportSize() - QSize(2 * kColumnMargin, 2 * kColumnMargin);
    // A view's size is a * zoom + b: its layout at the zoom and a fixed border.
    auto fit = [this](int width, int height) {
        double scale = ModuleView::kMaxZoom;
        for (const Item* item : items_) {
            // Two sizes give the line: 40 wide at zoom 1 and 76 at zoom 2 make a = 36 and a border
            // of 4. With 12 of chrome, b = 16, so a room 400 wide allows (400 - 16) / 36, about
            // 10.7, unless the upper limit is lower.
            const QSize one = item->view->sizeAt(1.0);
            const QSize two = item->view->sizeAt(2.0);
            const QSize a = two - one;
            const QSize b = one - a + item->chrome();
            // A side that does not grow with the zoom sets no limit, and it would divide by zero.
            if (a.width() > 0) {
                scale = std::min(scale, double(width - b.width()) / a.width());
            }
            if (a.height() > 0) {
                scale = std::min(scale, double(height - b.height()) / a.height());
            }
        }
        // A tiny window can leave no room or a negative one; the lower limit then holds and the
        // content scrolls.
        return std::max(scale, ModuleView::kMinZoom);
    };
    double scale = fit(room.width(), room.height());
    // The column taller than the window brings a vertical scroll bar, which takes its width.
    int total = 2 * kColumnMargin + kSpacing * static_cast<int>(items_.size() - 1);
    for (const Item* item : items_) {
        total += item->view->sizeAt(scale).height() + item->chrome().height();
    }
    // Fitted once more with the narrower width. The result is not checked again, even if the
    // column would now do without the bar.
    if (total > maximumViewportSize().height()) {
        scale = fit(room.width() - verticalScrollBar()->sizeHint().width(), room.height());
    }
    return scale;
}

void ModuleCanvas::applyScale() {
    // The product is limited again: a zoom above 1 can pass the view's largest scale, and one
    // below 1 its smallest.
    scale_ = std::clamp(fitScale() * zoom_, ModuleView::kMinZoom, ModuleView::kMaxZoom);
    for (Item* item : items_) {
        item->view->setZoom(scale_);
    }
}

void ModuleCanvas::setZoom(double zoom) {
    if (!setWithin(zoom_, zoom, kMinZoom, kMaxZoom)) {
        return;
    }
    applyScale();
    // Resizing the items shifts the column, so the selected module is scrolled back into sight.
    if (const Item* item = itemOf(selectedId_)) {
        ensureWidgetVisible(item->view);
    }
    emit zoomChanged(zoom_);
}

void ModuleCanvas::zoomIn() {
    // Steps multiply, 1 to 1.25 to 1.5625, so zooming out by as many steps leads back.
    setZoom(zoom_ * kZoomStep);
}

void ModuleCanvas::zoomOut() {
    setZoom(zoom_ / kZoomStep);
}

void ModuleCanvas::resetZoom() {
    setZoom(1.0);
}

void ModuleCanvas::resizeEvent(QResizeEvent* event) {
    // The base class goes first so that the scroll area has settled when the fit is taken.
    QScrollArea::resizeEvent(event);
    applyScale();
}

void ModuleCanvas::wheelEvent(QWheelEvent* event) {
    // Ctrl with the wheel zooms, as in the desktop's viewers; the wheel alone scrolls.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // The sign alone counts: one event is one step, however large its delta. An event without
        // vertical movement is taken too, and does nothing.
        const int steps = event->angleDelta().y();
        if (steps > 0) {
            zoomIn();
        } else if (steps < 0) {
            zoomOut();
        }
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}
