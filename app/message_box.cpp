/*
 * Shows a warning through a nested event loop, so timers still fire while it waits.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

void showMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
