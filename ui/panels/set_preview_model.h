#pragma once

#include <QAbstractListModel>

#include <memory>

#include "pattern_set.h"

class PatternPictures;

// A set shown before it is taken (the preview of an import): each entry's name under its
// picture, drawn on the display's shape when the view asks for it. Read only.
class SetPreviewModel : public QAbstractListModel {
    Q_OBJECT

  public:
    SetPreviewModel(const quorvane::DisplayDescription& desc, PatternPictures& pictures,
                    QObject* parent = nullptr);

    const quorvane::PatternSet& set() const { return set_; }
    // Shows `set` in place of what was shown.
    void setSet(const quorvane::PatternSet& set);
    // Draws the pictures with `pictures` from now on.
    void setPictures(PatternPictures& pictures);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    quorvane::PatternSet set_;
    PatternPictures* pictures_;
};
