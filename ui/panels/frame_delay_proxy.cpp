#include "frame_delay_proxy.h"

#include "set_list_model.h"

QVariant FrameDelayProxy::data(const QModelIndex& index, int role) const {
    const QVariant shown = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::AccessibleDescriptionRole) {
        return shown;
    }
    const auto* list = qobject_cast<const SetListModel*>(sourceModel());
    const quorvane::PatternEntry* entry =
        list != nullptr && index.isValid() ? list->set().get(static_cast<std::size_t>(index.row()))
                                           : nullptr;
    if (entry == nullptr || !entry->delayMs) {
        return shown;
    }
    const QString delay = QStringLiteral("%1 ms").arg(*entry->delayMs);
    return role == Qt::DisplayRole ? shown.toString() + QStringLiteral(" \u00B7 ") + delay
                                   : shown.toString() + QStringLiteral(", shown for ") + delay;
}
