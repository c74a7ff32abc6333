/*
 * Moves the fiscal-year end of the selected companies to a later date with one UPDATE, then
 * refreshes ControleEstab and reports how many rows changed.
 */
#include "legacy/charges/nRukDPAumentarPeriodoExercSocial.h"

#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

TnRukDPAumentarPeriodoExercSocial::TnRukDPAumentarPeriodoExercSocial(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Aumentar Exercício Social das Empresas");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    empresa.selecaoMultipla = true;
    empresa.hint = QStringLiteral("Informe as empresas para filtro no atualizar");
    empresa.posicao = 0;
    TnkxParamItem& data = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final Novo Exercício Social"));
    data.dicionario = QStringLiteral("DICDATA");
    data.requerido = true;
    data.controle = TnkxControle::Data;
    data.hint = QStringLiteral("Informe a nova data para o limite do exercício social das empresas");
    data.posicao = 1;
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPAumentarPeriodoExercSocial::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPAumentarPeriodoExercSocial"), actions, handler, modulos,
                           QStringLiteral("15 Utilitários\\99 -Exercício Social"), QStringLiteral("Aumentar Exercício Social das Empresas"), 2,
                           true);
}

void TnRukDPAumentarPeriodoExercSocial::Executar() {
    TnDMPowerParam::Executar();
    const QDate nova = Param(QStringLiteral("pDataFinal")).AsDate();
    // Being a required parameter does not prove that the text is a date, so an invalid one is
    // refused here, before the transaction opens.
    if (!nova.isValid())
        throw EnParam(Param(QStringLiteral("pDataFinal")), QStringLiteral("A nova data para o exercício social das empresas é inválida!"));
    // The selection is parsed (and refused) before any SQL is built.
    const QString filtro = FilterInterval(QStringLiteral("CODIGOEMPRESA"), Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed());
    Transacao t(conexao());
    // The strict comparison lets the date move forward but not back: with 31/12/2025 entered, a
    // year ending 31/12/2024 is changed, while one ending 31/12/2025 or 31/12/2026 is left and not
    // counted. A null end date is also left, since comparing with NULL is not true in SQL. The
    // filter is appended to this WHERE clause, so it must stay last.
    const int alteradas = conexao().ExecutarSQLDireto(
        QStringLiteral("update CFGEMPRESARUK set DATAFINALEXERC = :pDataFinal where DATAFINALEXERC < :pDataFinal") + filtro,
        {{QStringLiteral("pDataFinal"), nova}});
    t.commit();
    // The refresh follows the commit, so it sees the saved dates; an exception in the update skips
    // the commit, the refresh and the message.
    ControleEstab().Refresh();
    Msg(TipoMsg::Sucesso, QStringLiteral("Foram alterardas ") + QString::number(alteradas) + QStringLiteral(" empresas"));
}

static const nClassRegistrar<TnRukDPAumentarPeriodoExercSocial> reg("TnRukDPAumentarPeriodoExercSocial");
