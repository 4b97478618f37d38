#pragma once

class QString;

// Shows `text` in a modal message box and returns once the user has dismissed it.
void showMessageBox(const QString& text);
