/*
 * Sets up the error rows as two stored fields and two calculated ones, then builds the data set
 * once fields, labels and handler are in place.
 */
#include "dm/DMListaErro.h"

TnDMListaErro::TnDMListaErro(QObject* owner) : TnDMMemoria(owner) {
    TnClientDataSet& ds = nClientDataSet();
    ds.FieldDefs().Add(CampoChaveOrigem(), TnFieldType::String, 22);
    ds.FieldDefs().Add(CampoMensagem(), TnFieldType::String, 500);
    ds.AddCalcField(CampoDescrOrigem(), TnFieldType::String, 30);
    ds.AddCalcField(CampoCodigoItem(), TnFieldType::String, 10);
    Definicao().caption = QStringLiteral("Lista de Erros");
    Definicao().campo(CampoChaveOrigem()).label = QStringLiteral("Chave Origem");
    Definicao().campo(CampoMensagem()).label = QStringLiteral("Mensagem");
    Definicao().campo(CampoDescrOrigem()).label = QStringLiteral("Origem");
    Definicao().campo(CampoCodigoItem()).label = QStringLiteral("Item");
    // The lambda calls the virtual handler, so a subclass's override runs for rows computed after
    // construction.
    eventos.OnCalcFields = [this](TnClientDataSet& d) { nClientDataSetCalcFields(d); };
    CriarDataSet();
}

void TnDMListaErro::RegistrarErro(const QString& chaveOrigem, const QString& texto) {
    // The cut matches the 500 characters declared for the message field.
    AdicionarRegistro({{CampoChaveOrigem(), chaveOrigem}, {CampoMensagem(), texto.left(500)}});
}

bool TnDMListaErro::EmCalculoInterno(const TnClientDataSet& ds) { return ds.State() == TnDataSetState::dsCalcFields; }
