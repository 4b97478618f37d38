#pragma once

#include <QIdentityProxyModel>

// A set list that also says each entry's own delay: "walk 1 · 120 ms". The name alone is what
// is edited, and entries that follow the frame rate show their name only.
class FrameDelayProxy : public QIdentityProxyModel {
    Q_OBJECT

  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
