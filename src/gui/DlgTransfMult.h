#pragma once
// The desktop's split dialogs of the older model's movements: allocations over cost centres or
// locations, and an item row over target accounts. Installed as the data modules' showers while
// the library is loaded; without a QApplication they show nothing.
class TnDM;
class TnRukDMTransfMult;

namespace DlgTransfMult {
int Exibir(TnRukDMTransfMult& dm);
// The target accounts of a multiple transfer (TnRukDMTransfMultCtb, met through its data sets).
int ExibirContas(TnDM& dm);
}  // namespace DlgTransfMult
