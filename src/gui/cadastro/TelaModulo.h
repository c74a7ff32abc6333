#pragma once
// The screen the framework shows for a module: the register screen for a register (type 1), the
// query screen for a query (type 2), the result part for a process with a result grid or tabs;
// nullptr for anything else (the caller decides).
class QWidget;
class TnDM;

QWidget* CriarTelaModulo(TnDM* modulo, QWidget* parent);
