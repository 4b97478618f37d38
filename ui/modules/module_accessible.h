#pragma once

class ModuleView;

// Screen-reader access to a module view: every element a check box child named as the model
// names it ("digit 2, segment a", "row 3, column 17", "cell 1, row 2, column 4"), checked while
// lit, with Toggle and SetFocus actions; a grid larger than 8 x 8 is also an accessible table
// (row and column counts, the cell at a row and column), so that a screen reader can move by
// row and column. Element interfaces are made only when something asks for them, and only
// those are told of changes: a 64 x 64 grid filled at once makes no thousands of them.
//
// Installs the interface factory (once per application) and replaces an interface of `view`
// made before the factory could serve it. The view calls it at the end of its construction.
void installModuleAccessibility(ModuleView& view);
