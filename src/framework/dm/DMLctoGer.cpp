/*
 * Declares the share fields and the caption first, because CriarDataSet then builds the data set
 * from them. Rows go in through the checked append of TnDMMemoria, with SEQ taken from the caller.
 */
#include "dm/DMLctoGer.h"

TnDMLctoGer::TnDMLctoGer(QObject* owner) : TnDMMemoria(owner) {
    TnFieldDefs& f = nClientDataSet().FieldDefs();
    f.Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::SmallInt);
    f.Add(QStringLiteral("CHAVEORIGEM"), TnFieldType::String, 22);
    f.Add(QStringLiteral("SEQ"), TnFieldType::Integer);
    f.Add(QStringLiteral("NATURLCTOCTB"), TnFieldType::SmallInt);
    f.Add(QStringLiteral("CODIGOCENTROCUSTO"), TnFieldType::Integer);
    f.Add(QStringLiteral("VALORLCTOGER"), TnFieldType::Float);
    Definicao().caption = QStringLiteral("Lançamentos Gerenciais");
    CriarDataSet();
}

void TnDMLctoGer::InserirLctoGer(const QVariantMap& registro) { AdicionarRegistro(registro); }
