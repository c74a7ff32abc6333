/*
 * Records computed date ranges as monthly rows and answers whether a date falls in, or before,
 * what was computed. The questions go straight to the table, so nothing is cached between calls.
 * ValidarDataApuracao is the dataset-side entry: it takes the date and company from the current
 * row and relies on ProcurarApuracao, which chooses between the month test and the later-period
 * test.
 */
#include "base/ControleApuracao.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"

#include <QDateTime>

namespace {
const QString tabela = QStringLiteral("PERIODOAPURADORUK");
}  // namespace

void TnRukDMControleApuracao::InserirPeriodoApuradoBD(int codigoEmpresa, const QDate& inicial, const QDate& final_) {
    if (!inicial.isValid() || !final_.isValid() || inicial > final_)
        throw nException(QStringLiteral("Período apurado inválido."));
    Connection& c = ConexaoSessao();
    // Read once so that all months of one call carry the same timestamp.
    const QDateTime agora = QDateTime::currentDateTime();
    // One transaction covers all the months, so a range is not committed half recorded.
    Transacao t(c);
    // Steps through the first days of the months and clips each month to the range: 15 Jan to 10
    // Mar 2024 gives 15-31 Jan, 1-29 Feb and 1-10 Mar.
    for (QDate mes(inicial.year(), inicial.month(), 1); mes <= final_; mes = mes.addMonths(1)) {
        const QDate ini = std::max(mes, inicial);
        const QDate fim = std::min(mes.addMonths(1).addDays(-1), final_);
        const SqlParams p{{QStringLiteral("pCodigoEmpresa"), codigoEmpresa},
                          {QStringLiteral("pDataInicial"), ini},
                          {QStringLiteral("pDataFinal"), fim},
                          {QStringLiteral("pCodigoUsuario"), Sessao::atual().usuario().codigo},
                          {QStringLiteral("pDataHora"), agora}};
        // Deleting the row with the same start first lets a range be recorded again without
        // duplicating it.
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM PERIODOAPURADORUK WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                                           "AND DATAINICIAL = :pDataInicial"),
                            p);
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO PERIODOAPURADORUK (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, "
                                           "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (:pCodigoEmpresa, :pDataInicial, "
                                           ":pDataFinal, :pCodigoUsuario, :pDataHora)"),
                            p);
    }
    t.commit();
}

// Selects by start date alone: clearing 1-29 Feb leaves a row that began on 15 Jan, and removes
// one that began on 15 Feb whatever its end.
void TnRukDMControleApuracao::LimparApuracaoBD(int codigoEmpresa, const QDate& inicial, const QDate& final_, int tipo) {
    Q_UNUSED(tipo);
    ConexaoSessao().ExecutarSQLDireto(
        QStringLiteral("DELETE FROM PERIODOAPURADORUK WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                       "AND DATAINICIAL >= :pDataInicial AND DATAINICIAL <= :pDataFinal"),
        {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pDataInicial"), inicial}, {QStringLiteral("pDataFinal"), final_}});
}

bool TnRukDMControleApuracao::ProcurarApuracao(int codigoEmpresa, const QDate& data, bool noPeriodo) const {
    if (!noPeriodo)
        return CarregarPosterior(codigoEmpresa, data);
    const QDate mes(data.year(), data.month(), 1);
    // Any overlap with the month counts: a row for 20-31 March makes 5 March count as computed.
    return TemAlgumaApuracao(codigoEmpresa, mes, mes.addMonths(1).addDays(-1));
}

// Two inclusive ranges overlap when each starts no later than the other ends.
bool TnRukDMControleApuracao::TemAlgumaApuracao(int codigoEmpresa, const QDate& inicial, const QDate& final_) const {
    return ConexaoSessao().PegarTemRegistro(
        tabela, QStringLiteral("CODIGOEMPRESA"),
        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND DATAINICIAL <= :pDataFinal "
                       "AND DATAFINAL >= :pDataInicial"),
        {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pDataInicial"), inicial}, {QStringLiteral("pDataFinal"), final_}});
}

bool TnRukDMControleApuracao::CarregarPosterior(int codigoEmpresa, const QDate& data) const {
    return ConexaoSessao().PegarTemRegistro(tabela, QStringLiteral("CODIGOEMPRESA"),
                                            QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND DATAINICIAL > :pData"),
                                            {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pData"), data}});
}

bool TnRukDMControleApuracao::ValidarDataApuracao(TnClientDataSet& ds, const QString& campo, bool noPeriodo) const {
    const TnField& f = ds.FieldByName(campo);
    if (f.IsNull() || !f.AsDate().isValid())
        return true;
    const TnField* e = ds.FindField(QStringLiteral("CODIGOEMPRESA"));
    // A dataset without the company column, or with a null in it, falls back to the session's
    // company.
    const int empresa = e && !e->IsNull() ? e->AsInteger() : Sessao::atual().codigoEmpresa();
    return !ProcurarApuracao(empresa, f.AsDate(), noPeriodo);
}

TnRukDMControleApuracao& ControleApuracao() {
    static TnRukDMControleApuracao c;
    return c;
}
