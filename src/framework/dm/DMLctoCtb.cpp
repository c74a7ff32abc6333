/*
 * Keeps accounting entries in an in-memory data set and numbers them through SEQ, with m_seq
 * holding the highest number used since the last clear. Clearing also empties the managerial
 * module, when GetCadastroGerencial names one.
 */
#include "dm/DMLctoCtb.h"

#include "dm/DMLctoGer.h"
#include "registry/Registry.h"

TnDMLctoCtb::TnDMLctoCtb(QObject* owner) : TnDMMemoria(owner) {
    TnFieldDefs& f = nClientDataSet().FieldDefs();
    f.Add(QStringLiteral("CODIGOEMPRESA"), TnFieldType::SmallInt);
    f.Add(QStringLiteral("CODIGOESTAB"), TnFieldType::Integer);
    f.Add(QStringLiteral("SEQ"), TnFieldType::Integer);
    f.Add(QStringLiteral("DATALCTOCTB"), TnFieldType::Date);
    f.Add(QStringLiteral("CONTACTBDEB"), TnFieldType::Integer);
    f.Add(QStringLiteral("CONTACTBCRED"), TnFieldType::Integer);
    f.Add(QStringLiteral("CODIGOHISTCTB"), TnFieldType::Integer);
    f.Add(QStringLiteral("COMPLHIST"), TnFieldType::String, 500);
    f.Add(QStringLiteral("VALORLCTOCTB"), TnFieldType::Float);
    f.Add(QStringLiteral("TIPOLANCAMENTO"), TnFieldType::String, 2);
    f.Add(QStringLiteral("CHAVEORIGEM"), TnFieldType::String, 22);
    Definicao().caption = QStringLiteral("Lançamentos Contábeis");
    CriarDataSet();
}

int TnDMLctoCtb::InserirLcto(const QVariantMap& registro) {
    QVariantMap r = registro;
    int seq = 0;
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it.key().compare(QLatin1String("SEQ"), Qt::CaseInsensitive) == 0)
            seq = it.value().toInt();
    // A missing, zero or negative SEQ takes the next number; a positive one is kept without
    // checking for duplicates.
    if (seq <= 0) {
        seq = m_seq + 1;
        r.insert(QStringLiteral("SEQ"), seq);
    }
    AdicionarRegistro(r);
    // Runs after the insert, so an exception there uses up no number. With m_seq at 5, an explicit
    // 10 makes the next automatic 11; an explicit 3 leaves it at 6.
    m_seq = std::max(m_seq, seq);
    return seq;
}

void TnDMLctoCtb::LimparLcto() {
    Limpar();
    m_seq = 0;
    if (TnDMLctoGer* ger = GetDMLctoGer())
        ger->LimparLcto();
}

TnDMLctoGer* TnDMLctoCtb::GetDMLctoGer() {
    const QString classe = GetCadastroGerencial();
    if (classe.isEmpty())
        return nullptr;
    // Null also when the named class is not a TnDMLctoGer, so callers must test the result.
    return qobject_cast<TnDMLctoGer*>(PrepararDM(classe, contexto()));
}
