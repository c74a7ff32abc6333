/*
 * Reads the depth and the type of the current row from the columns named in the form's fields; an
 * empty data set has depth 0 and nothing to pick.
 */
#include "structure/nRukFCLocalFisico.h"

#include "core/Utils.h"
#include "data/ClientDataSet.h"

TnRukFCLocalFisico::TnRukFCLocalFisico(QObject* owner) : TnFrmCadastro(owner) {
    tipo = TipoForm::ConGridPlanos;
    caption = QStringLiteral("Local Físico");
}

int TnRukFCLocalFisico::Nivel(const TnClientDataSet& ds) const {
    return ds.IsEmpty() ? 0 : QtdNiveis(ds.FieldByName(campoClassificacao).AsString());
}

bool TnRukFCLocalFisico::PodeSelecionar(const TnClientDataSet& ds) const {
    return !ds.IsEmpty() && ds.FieldByName(campoTipo).AsInteger() == tipoAnalitico;
}
