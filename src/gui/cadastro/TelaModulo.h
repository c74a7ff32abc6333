#pragma once
// The screen the framework shows for a module: the register screen for a register (type 1), the
// query screen for a query (type 2), the result part for a process with a result grid or tabs;
// nullptr for anything else (the caller decides).
class QWidget;
class TnDM;

QWidget* CriarTelaModulo(TnDM* modulo, QWidget* parent);

class TnDMClientDataSet;
class TnFrmCadastro;
// What a register or query screen does before building its controls: the form model takes the
// definition's caption and kind, the module gets its form, opens, and configures the model.
void PrepararFormModulo(TnDMClientDataSet& modulo, TnFrmCadastro& form, QWidget& tela);
