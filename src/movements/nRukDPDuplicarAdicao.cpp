/*
 * Copies one addition of an asset, with its dependent rows, onto other existing asset numbers of
 * the same company. The confirmed parameters become a source key and a filter of target numbers;
 * the run is refused if a target already has that addition, and otherwise the distinct targets are
 * collected. Each target then gets its copy through InserirAdicao, all inside one transaction
 * opened by Executar. The view refresh and the success message are reached only after the commit.
 */
#include "movements/nRukDPDuplicarAdicao.h"

#include "base/CopiaBem.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "movements/TabelaCtbComum.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

// The asset row's columns the copy keeps; NUMEROBEM is the target's and CODIGOBEM a new one.
const QStringList& colunasBem() {
    // The order matters: the same list builds the SELECT, the INSERT and its parameter names, and
    // the values are fetched by position. A column added here is carried over to the copy
    // unchanged.
    static const QStringList c{QStringLiteral("CODIGOEMPRESA"),
                               QStringLiteral("ADICAO"),
                               QStringLiteral("DATAAQUISICAO"),
                               QStringLiteral("TIPOPATRIMONIO"),
                               QStringLiteral("DATAINCORPORACAO"),
                               QStringLiteral("QUANTIDADE"),
                               QStringLiteral("VALOR"),
                               QStringLiteral("CODIGOGRUPO"),
                               QStringLiteral("CHAVELCTOFISENT"),
                               QStringLiteral("NUMEROCHAPEIRA"),
                               QStringLiteral("DATAGARANTIA"),
                               QStringLiteral("TIPOLANCAMENTOCONTABIL"),
                               QStringLiteral("DESCRISAO"),
                               QStringLiteral("SITUACAO"),
                               QStringLiteral("DATASITUACAO"),
                               QStringLiteral("BEMAGLUTINADO"),
                               QStringLiteral("DATAFINALDEPRFISCAL"),
                               QStringLiteral("DATAFINALDEPRSOCIETARIA")};
    return c;
}

}  // namespace

// Only the target numbers are open to the person, as a required multiple selection. The company
// and the source's number and addition are hidden parameters, so they must be filled in before
// Executar reads them.
TnRukDPDuplicarAdicao::TnRukDPDuplicarAdicao(QObject* owner) : TnDMPowerParam(owner) {
    nkxPowerParam()->caption = QStringLiteral("Duplicar Adição");
    AddParamEmpresa(*nkxPowerParam(), {}, nkxptHidden);
    TnkxParamItem& numero = nkxPowerParam()->Add(QStringLiteral("pNumeroBem"), QStringLiteral("Número do Bem"));
    numero.requerido = true;
    numero.selecaoMultipla = true;
    numero.lookup = {QStringLiteral("nRukDCRUKBEM"), QStringLiteral("NUMEROBEM"), QStringLiteral("NUMEROBEM"), {}};
    nkxPowerParam()->Add(QStringLiteral("pNumeroBemOrigem"), QString(), nkxptHidden);
    nkxPowerParam()->Add(QStringLiteral("pAdicaoOrigem"), QString(), nkxptHidden);
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPDuplicarAdicao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Processos", "Duplicar Adição", 10, false, false});
}

void TnRukDPDuplicarAdicao::Executar() {
    TnDMPowerParam::Executar();
    // The answer is the index of the chosen button, so 0 is "Sim"; with any other result the
    // method ends before touching the database.
    if (Sessao::atual().dialogs().nMessageDlg(QStringLiteral("Deseja duplicar a adição?"), TipoDialogo::Aviso,
                                              {QStringLiteral("Sim"), QStringLiteral("Não")})
        != 0)
        return;
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    const QString numeros = Param(QStringLiteral("pNumeroBem")).AsString().trimmed();
    // Read through a float because the number may not fit an int; a double holds whole numbers
    // exactly up to 2^53.
    const qint64 origem = qint64(Param(QStringLiteral("pNumeroBemOrigem")).AsFloat());
    const int adicao = Param(QStringLiteral("pAdicaoOrigem")).AsInteger();
    // The typed numbers are parsed into a condition of codes and ranges before any SQL runs.
    const QString filtro = FilterInterval(QStringLiteral("P.NUMEROBEM"), numeros);
    Connection& c = Sessao::atual().nDMConexao();
    const SqlParams params{{QStringLiteral("pCodigoEmpresa"), empresa},
                           {QStringLiteral("pAdicaoOrigem"), adicao},
                           {QStringLiteral("pNumeroBemOrigem"), ValorGrande(origem)}};
    {
        // One conflict stops the whole run: with addition 2 and targets 10 to 12, if 11 already
        // has addition 2, then 10 and 12 get nothing either. The source is excluded because it
        // would always conflict with itself. The filter is joined to the text on both sides
        // without a blank, so it must bring its own connective and spaces.
        const auto conflitos = c.ExecutarSQL(QStringLiteral("SELECT P.NUMEROBEM FROM RUKBEM P WHERE P.CODIGOEMPRESA = :pCodigoEmpresa "
                                                            "AND P.ADICAO = :pAdicaoOrigem AND P.NUMEROBEM <> :pNumeroBemOrigem")
                                                 + filtro + QStringLiteral("ORDER BY P.NUMEROBEM"),
                                             params);
        // Every conflicting number is reported before the exception, so the selection can be
        // corrected in one go.
        for (conflitos->First(); !conflitos->Eof(); conflitos->Next())
            Msg(TipoMsg::Aviso, QStringLiteral("Adição %1 já existe para o bem %2.").arg(adicao).arg(conflitos->Value(0).toLongLong()));
        if (!conflitos->IsEmpty())
            throw nException(QStringLiteral("Nenhuma adição foi duplicada"));
    }
    QList<qint64> destinos;
    {
        // An asset number has one row per addition, so without DISTINCT a target with three
        // additions would be copied to three times. Typed numbers with no row in RUKBEM do not
        // come back and are left out.
        const auto ds = c.ExecutarSQL(QStringLiteral("SELECT DISTINCT P.NUMEROBEM FROM RUKBEM P WHERE P.CODIGOEMPRESA = :pCodigoEmpresa "
                                                     "AND P.NUMEROBEM <> :pNumeroBemOrigem")
                                          + filtro + QStringLiteral("ORDER BY P.NUMEROBEM"),
                                      params);
        for (ds->First(); !ds->Eof(); ds->Next())
            destinos << ds->Value(0).toLongLong();
    }
    try {
        Transacao t(c);
        // The commit comes after the loop, so an exception on any target skips it for all of them.
        // The transaction object is destroyed before the handler adds its prefix to the message.
        for (qint64 destino : destinos)
            InserirAdicao(empresa, adicao, origem, destino);
        t.commit();
    } catch (const nException& e) {
        throw nException(QStringLiteral("Erro ao gravar as adições: ") + e.message());
    }
    AtualizarDM(QStringLiteral("TnRukDMRUKBEM"), {}, empresa);
    Sessao::atual().dialogs().nShowMessage(QString::number(destinos.size()) + QStringLiteral(" Adições incluídas com sucesso."));
}

// Writes one target's copy and must run inside the caller's transaction, since it neither opens
// nor commits one. The source is read again for each target, and a missing source throws, which
// ends the whole batch.
void TnRukDPDuplicarAdicao::InserirAdicao(int empresa, int adicao, qint64 numeroOrigem, qint64 destino) {
    Connection& c = Sessao::atual().nDMConexao();
    const QString colunas = colunasBem().join(QStringLiteral(", "));
    const auto fonte = c.ExecutarSQL(
        QStringLiteral("SELECT CODIGOBEM, %1 FROM RUKBEM WHERE CODIGOEMPRESA = :pEmpresa "
                       "AND NUMEROBEM = :pNumero AND ADICAO = :pAdicao")
            .arg(colunas),
        {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pNumero"), ValorGrande(numeroOrigem)}, {QStringLiteral("pAdicao"), adicao}});
    if (fonte->IsEmpty())
        throw nException(QStringLiteral("A adição %1 do bem %2 não foi encontrada.").arg(adicao).arg(numeroOrigem));
    const qint64 bemOrigem = fonte->Value(0).toLongLong();
    const QDate aquisicao = fonte->Value(QStringLiteral("DATAAQUISICAO")).toDate();
    // The new code is taken before the insert because the asset row and all its dependent rows
    // need it.
    const qint64 novo = c.PegarProximaSequence(QStringLiteral("GEN_CODIGOBEM"));
    QStringList marcas;
    SqlParams p{{QStringLiteral("pChave"), ValorGrande(novo)}, {QStringLiteral("pNumero"), ValorGrande(destino)}};
    // CODIGOBEM sits at position 0 of the SELECT, hence the offset: i = 1 is ADICAO, read from
    // Value(2) and bound to :pADICAO, so the copy keeps the source's addition number.
    for (int i = 0; i < colunasBem().size(); ++i) {
        marcas << QStringLiteral(":p") + colunasBem().at(i);
        p.set(QStringLiteral("p") + colunasBem().at(i), fonte->Value(i + 1));
    }
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKBEM (CODIGOBEM, NUMEROBEM, %1) VALUES (:pChave, :pNumero, %2)")
                            .arg(colunas, marcas.join(QStringLiteral(", "))),
                        p);
    // The dependent rows follow the asset row they refer to. This table and the next also pass a
    // key column and its sequence; the remaining three are copied without one.
    CopiarLinhasBem(c, QStringLiteral("RUKBEMCONTACONTABIL"), bemOrigem, novo, {}, QStringLiteral("CODIGOBEMCONTACONTABIL"),
                    QStringLiteral("GEN_CODIGOBEMCONTACONTABIL"));
    CopiarLinhasBem(c, QStringLiteral("RUKCFGBEM"), bemOrigem, novo, {}, QStringLiteral("CODIGOCFGBEM"), QStringLiteral("GEN_CODIGOCFGBEM"));
    CopiarLinhasBem(c, QStringLiteral("RUKCFGDACON"), bemOrigem, novo);
    CopiarLinhasBem(c, QStringLiteral("RUKCREDITODACON"), bemOrigem, novo);
    CopiarLinhasBem(c, QStringLiteral("RUKBEMDOCUMENTOFISCAL"), bemOrigem, novo);
    // Comes last so that the copied configuration is already in place; no charge rows are copied
    // above.
    TnRukServicos::RegerarEncargos(novo, aquisicao);
}

static const nClassRegistrar<TnRukDPDuplicarAdicao> reg("TnRukDPDuplicarAdicao");
