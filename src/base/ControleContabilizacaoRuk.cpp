/*
 * Keeps a company's posted ranges in the database and answers date questions by querying them each
 * time. The company is state of the shared object and starts at 0, so SetCodigoEmpresa must come
 * before any question or change, and switching it changes the answers for every user of that
 * instance. Inserting replaces a row by its start date, while excluding trims and splits rows so
 * that the days outside the range stay posted.
 */
#include "base/ControleContabilizacaoRuk.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"

#include <QDateTime>

namespace {
const QString tabela = QStringLiteral("RUKPERIODOCONTABILIZADO");

// Condition on company and, unless 0, establishment.
QString condicao(int estab) {
    QString c = QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa");
    // ExcluirContabilizacoesPeriodo builds on this too, so establishment 0 there changes the rows
    // of every establishment of the company.
    if (estab != 0)
        c += QStringLiteral(" AND CODIGOESTAB = :pCodigoEstab");
    return c;
}
}  // namespace

Connection& TnControleContabilizacaoRuk::conn() const { return Sessao::atual().nDMConexao(); }

// The comparison is strict: with posting up to 31 March, 30 March gives true and 31 March gives
// false.
bool TnControleContabilizacaoRuk::PossuiContabilizacaoAposData(int codigoEstab, const QDate& data) const {
    return conn().PegarTemRegistro(
        tabela, QStringLiteral("CODIGOEMPRESA"), condicao(codigoEstab) + QStringLiteral(" AND DATAFINAL > :pData"),
        {{QStringLiteral("pCodigoEmpresa"), m_empresa}, {QStringLiteral("pCodigoEstab"), codigoEstab}, {QStringLiteral("pData"), data}});
}

QDate TnControleContabilizacaoRuk::DataUltimaContabilizacao(int codigoEstab) const {
    // MAX over no rows is null, which toDate turns into an invalid date.
    return conn()
        .PegarValorCampo(tabela, QStringLiteral("MAX(DATAFINAL)"), condicao(codigoEstab),
                         {{QStringLiteral("pCodigoEmpresa"), m_empresa}, {QStringLiteral("pCodigoEstab"), codigoEstab}})
        .toDate();
}

bool TnControleContabilizacaoRuk::PeriodoContabilizado(int codigoEstab, const QDate& data) const {
    return conn().PegarTemRegistro(
        tabela, QStringLiteral("CODIGOEMPRESA"), condicao(codigoEstab) + QStringLiteral(" AND DATAINICIAL <= :pData AND DATAFINAL >= :pData"),
        {{QStringLiteral("pCodigoEmpresa"), m_empresa}, {QStringLiteral("pCodigoEstab"), codigoEstab}, {QStringLiteral("pData"), data}});
}

// Here the establishment is stored as given: 0 is no wildcard, and the delete touches only rows
// with that exact code and start.
void TnControleContabilizacaoRuk::InserirContabilizacaoPeriodo(int codigoEstab, const QDate& inicial, const QDate& final_) {
    if (!inicial.isValid() || !final_.isValid() || inicial > final_)
        throw nException(QStringLiteral("Período contabilizado inválido."));
    Connection& c = conn();
    const SqlParams chave{
        {QStringLiteral("pCodigoEmpresa"), m_empresa}, {QStringLiteral("pCodigoEstab"), codigoEstab}, {QStringLiteral("pDataInicial"), inicial}};
    // Delete and insert share a transaction, so the removal of the old row is not committed
    // without its replacement.
    Transacao t(c);
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKPERIODOCONTABILIZADO WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                                       "AND CODIGOESTAB = :pCodigoEstab AND DATAINICIAL = :pDataInicial"),
                        chave);
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
                                       "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (:pCodigoEmpresa, :pCodigoEstab, :pDataInicial, "
                                       ":pDataFinal, :pCodigoUsuario, :pDataHora)"),
                        {{QStringLiteral("pCodigoEmpresa"), m_empresa},
                         {QStringLiteral("pCodigoEstab"), codigoEstab},
                         {QStringLiteral("pDataInicial"), inicial},
                         {QStringLiteral("pDataFinal"), final_},
                         {QStringLiteral("pCodigoUsuario"), Sessao::atual().usuario().codigo},
                         {QStringLiteral("pDataHora"), QDateTime::currentDateTime()}});
    t.commit();
}

void TnControleContabilizacaoRuk::ExcluirContabilizacoesPeriodo(int codigoEstab, const QDate& inicial, const QDate& final_) {
    // An unusable range changes nothing here, whereas InserirContabilizacaoPeriodo throws for it.
    if (!inicial.isValid() || !final_.isValid() || inicial > final_)
        return;
    Connection& c = conn();
    const QString cond = condicao(codigoEstab);
    // pAntes and pDepois are the days just outside the range: for 1-29 Feb 2024 they are 31 Jan
    // and 1 Mar.
    const SqlParams p{{QStringLiteral("pCodigoEmpresa"), m_empresa},   {QStringLiteral("pCodigoEstab"), codigoEstab},
                      {QStringLiteral("pDataInicial"), inicial},       {QStringLiteral("pDataFinal"), final_},
                      {QStringLiteral("pAntes"), inicial.addDays(-1)}, {QStringLiteral("pDepois"), final_.addDays(1)}};
    // The order matters: the split must copy the tail while the row still has its old end. For a
    // row of 1 Jan-31 Mar with February removed, it adds 1-31 Mar, and the next statement cuts the
    // original to 31 Jan.
    Transacao t(c);
    // A row spanning the whole range keeps its part after it as a row of its own.
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKPERIODOCONTABILIZADO (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
                                       "CODIGOUSUARIO, DATAHORAUSUARIO) SELECT CODIGOEMPRESA, CODIGOESTAB, :pDepois, DATAFINAL, "
                                       "CODIGOUSUARIO, DATAHORAUSUARIO FROM RUKPERIODOCONTABILIZADO WHERE ")
                            + cond + QStringLiteral(" AND DATAINICIAL < :pDataInicial AND DATAFINAL > :pDataFinal"),
                        p);
    // Rows that start before the range and reach into it now end the day before it, including the
    // head of a row just split.
    c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKPERIODOCONTABILIZADO SET DATAFINAL = :pAntes WHERE ") + cond
                            + QStringLiteral(" AND DATAINICIAL < :pDataInicial AND DATAFINAL >= :pDataInicial"),
                        p);
    // Rows starting inside and ending later move their start: with February removed, 15 Feb-15 Mar
    // becomes 1-15 Mar. The tail inserted above already starts after the range, so it is not
    // matched.
    c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKPERIODOCONTABILIZADO SET DATAINICIAL = :pDepois WHERE ") + cond
                            + QStringLiteral(" AND DATAINICIAL >= :pDataInicial AND DATAINICIAL <= :pDataFinal "
                                             "AND DATAFINAL > :pDataFinal"),
                        p);
    // What still lies fully inside the range has no day to keep.
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKPERIODOCONTABILIZADO WHERE ") + cond
                            + QStringLiteral(" AND DATAINICIAL >= :pDataInicial AND DATAFINAL <= :pDataFinal"),
                        p);
    t.commit();
}

TnControleContabilizacaoRuk& ControleContabilizacaoRuk() {
    static TnControleContabilizacaoRuk c;
    return c;
}
