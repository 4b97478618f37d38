#pragma once

class QLineEdit;

// Gives the clear button that QLineEdit::setClearButtonEnabled puts inside `edit` a name a
// screen reader can say: "Clear" and the field's accessible name ("Clear seven-segment array
// name"). Qt leaves it nameless. Nothing for a field without a clear button.
void nameClearButton(QLineEdit* edit);
