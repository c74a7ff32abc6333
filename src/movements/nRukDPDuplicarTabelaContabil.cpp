/*
 * Copies RUKTABELACTB rows and their RUKTABELACTBLCTO lines from a source company to the
 * destination companies. Executar opens the list of destinations and walks it inside one
 * transaction. FMapperEmpDest is bound to that dataset's fields, so empresaDestino() and the
 * message text follow the cursor's current row and hold only while the dataset is open. For each
 * destination, the accounts absent from its PLANOESPEC are reported first, and then two INSERT ...
 * SELECT statements copy the rest. The report and the copy build the same account filter, so they
 * must be changed together.
 */
#include "movements/nRukDPDuplicarTabelaContabil.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/FieldMapper.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

#include <memory>

namespace {

// The person's selection ("1;3-5") as a condition on `coluna` whose codes go as bound parameters.
QString filtroSelecao(const QString& coluna, const QString& selecao, const QString& prefixo, SqlParams& params) {
    const QList<ItemFiltro> itens = ParseSelecao(selecao.trimmed());
    // No items means no condition: the caller's query then runs without this restriction instead
    // of matching nothing.
    if (itens.isEmpty())
        return {};
    QStringList partes;
    for (qsizetype i = 0; i < itens.size(); ++i) {
        // The index and the suffix keep parameter names unique, and the prefix keeps them apart
        // from those already in params. With prefix pCta, "1;3-5" binds pCta0a = 1, pCta1a = 3 and
        // pCta1b = 5, and gives "coluna = :pCta0a OR coluna BETWEEN :pCta1a AND :pCta1b".
        const QString a = QStringLiteral("%1%2a").arg(prefixo).arg(i);
        params.set(a, itens.at(i).inicio.toLongLong());
        if (itens.at(i).fim == itens.at(i).inicio) {
            partes << QStringLiteral("%1 = :%2").arg(coluna, a);
        } else {
            const QString b = QStringLiteral("%1%2b").arg(prefixo).arg(i);
            params.set(b, itens.at(i).fim.toLongLong());
            partes << QStringLiteral("%1 BETWEEN :%2 AND :%3").arg(coluna, a, b);
        }
    }
    // The parentheses hold the OR terms together; without them, a later term would bypass the
    // company condition. The leading AND means the text can only follow an existing WHERE
    // condition.
    return QStringLiteral(" AND (%1)").arg(partes.join(QStringLiteral(" OR ")));
}

QString CriarTextoItemEmpresa(const TnMapperEmpresaDest& m) {
    return QStringLiteral("%1 - %2").arg(m.codigoempresa->AsString(), m.NOMEEMPRESA->AsString());
}

}  // namespace

TnRukDPDuplicarTabelaContabil::TnRukDPDuplicarTabelaContabil(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Duplicar Tabela Contábil");
    TnkxParamItem& origem = p.Add(QStringLiteral("pCodigoEmpresaOri"), QStringLiteral("Empresa Origem"));
    origem.requerido = true;
    origem.dicionario = QStringLiteral("CODIGOEMPRESA");
    origem.hint = QStringLiteral("Informe o código da empresa de origem");
    origem.posicao = 1;
    // Optional: with no account selected, filtroSelecao adds no condition and the accounts of the
    // source company are all considered.
    TnkxParamItem& contas = p.Add(QStringLiteral("pContaCtb"));
    contas.dicionario = QStringLiteral("CONTACTB");
    contas.controle = TnkxControle::LinkEdit;
    contas.selecaoMultipla = true;
    contas.lookup = {QStringLiteral("nLuxDCPlanoEspec"), QStringLiteral("CODIGOEMPRESA;CONTACTB"), QStringLiteral("DESCRCONTA"),
                     QStringLiteral("CONTAIMOB = '1'")};
    contas.posicao = 2;
    // Optional as well: left empty, the destinations are all companies that have a CFGEMPRESARUK
    // row, except the source.
    TnkxParamItem& destino = p.Add(QStringLiteral("pCodigoEmpresaDest"), QStringLiteral("Empresa Destino"));
    destino.dicionario = QStringLiteral("CODIGOEMPRESA");
    destino.selecaoMultipla = true;
    destino.hint = QStringLiteral("Informe o código da empresa de destino");
    destino.posicao = 3;
    TnkxParamItem& alterar = p.Add(QStringLiteral("pAlterarTabelaDestino"), QStringLiteral("Alterar no Destino"));
    alterar.requerido = true;
    alterar.dicionario = QStringLiteral("DICSIMNAO");
    // Rows already present in the destination stay as they are unless the person changes this to
    // "1", the one value Executar takes as yes.
    alterar.padrao = QStringLiteral("0");
    alterar.hint = QStringLiteral("Informe sim para alterar as tabelas no destino caso as mesmas já existam");
    alterar.posicao = 4;
    p.AplicarPadroes();
    DataModuleCreate();
}

void TnRukDPDuplicarTabelaContabil::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPDuplicarTabelaContabil::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {TabelaCtb::kCategoria, "Duplicar Tabela Contábil", 40, true, true});
}

void TnRukDPDuplicarTabelaContabil::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // The answer is the position of the chosen button, so 0 is "Sim". Any other result throws,
    // which stops the run before Executar touches the database. The inherited validation comes
    // first, so the question is not asked about parameters it rejects.
    if (sessao().dialogs().nMessageDlg(QStringLiteral("Você está prestes a duplicar as tabelas contábeis. Lembre-se que não há como desfazer "
                                                      "as alterações sem um Backup do banco de dados. Deseja realmente continuar?"),
                                       TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")})
        != 0)
        throw nException(QStringLiteral("Cancelado pelo usuário!"));
}

int TnRukDPDuplicarTabelaContabil::empresaOrigem() const { return Param(QStringLiteral("pCodigoEmpresaOri")).AsInteger(); }
int TnRukDPDuplicarTabelaContabil::empresaDestino() const { return FMapperEmpDest.codigoempresa->AsInteger(); }

void TnRukDPDuplicarTabelaContabil::Executar() {
    TnDMPowerParam::Executar();
    // Read once before the loop, so both statements treat conflicts the same way for all
    // destinations.
    FAlterarDestino = Param(QStringLiteral("pAlterarTabelaDestino")).AsString().trimmed() == QLatin1String("1");
    CarregarEmpresasDestino();
    // Takes over the dataset that CarregarEmpresasDestino released; cdsEmpDestino stays as a plain
    // pointer for the loop and is cleared before this owner frees the dataset.
    const std::unique_ptr<TnClientDataSet> dono(cdsEmpDestino);
    Transacao t(conexao());  // both tables of every destination, or nothing
    for (cdsEmpDestino->First(); !cdsEmpDestino->Eof(); cdsEmpDestino->Next()) {
        FNoEmpresa = MsgTree(TipoMsg::Sucesso, CriarTextoItemEmpresa(FMapperEmpDest));
        // Reset for each company, so that GetNodNaoEncontrado creates a new heading under the
        // current FNoEmpresa instead of adding to the previous company's.
        FNoNaoEncontrado = nullptr;
        // This only reports. The copy leaves out the missing accounts through its own EXISTS
        // condition, not through a result of this call.
        VerificarContasNaoExistentes();
        DuplicarTabelasNoDestino();
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Concluído"), FNoEmpresa);
    }
    t.commit();
    cdsEmpDestino = nullptr;
    FNoEmpresa = nullptr;
    FNoNaoEncontrado = nullptr;
}

void TnRukDPDuplicarTabelaContabil::CarregarEmpresasDestino() {
    SqlParams p{{QStringLiteral("pCodigoEmpresaOri"), empresaOrigem()}};
    const QString filtro = filtroSelecao(QStringLiteral("E.CODIGOEMPRESA"), Param(QStringLiteral("pCodigoEmpresaDest")).AsString(),
                                         QStringLiteral("pEmp"), p);
    auto cds = std::make_unique<TnClientDataSet>();
    cds->setObjectName(QStringLiteral("cdsEmpDestino"));
    // The <> condition keeps the source out even when the selection includes it; otherwise its
    // rows would be upserted onto themselves.
    cds->AbrirSQL(conexao(),
                  QStringLiteral("SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA FROM EMPRESA E WHERE EXISTS (SELECT 1 FROM CFGEMPRESARUK C "
                                 "WHERE C.CODIGOEMPRESA = E.CODIGOEMPRESA) AND E.CODIGOEMPRESA <> :pCodigoEmpresaOri%1 "
                                 "ORDER BY E.CODIGOEMPRESA")
                      .arg(filtro),
                  p);
    FieldMapper::MapearFields(*cds, {RUK_CAMPO(FMapperEmpDest, codigoempresa), RUK_CAMPO(FMapperEmpDest, NOMEEMPRESA)});
    // An empty list gives a warning and no exception: the loop in Executar then has no rows, and
    // the transaction commits without changes.
    if (cds->IsEmpty())
        MsgTree(TipoMsg::Aviso, QStringLiteral("A empresa Destino selecionada não está configurada no Módulo Patrimonial"));
    cdsEmpDestino = cds.release();
}

// Creates the heading on first use, so a company with no missing accounts shows none. FNoEmpresa
// must already be set, because the heading hangs under it.
TnMsgNode* TnRukDPDuplicarTabelaContabil::GetNodNaoEncontrado() {
    if (!FNoNaoEncontrado)
        FNoNaoEncontrado = MsgTree(TipoMsg::Aviso, QStringLiteral("Contas não encontradas no destino, as mesmas foram ignoradas: "), FNoEmpresa);
    return FNoNaoEncontrado;
}

void TnRukDPDuplicarTabelaContabil::VerificarContasNaoExistentes() {
    SqlParams p{{QStringLiteral("pCodigoEmpresaOri"), empresaOrigem()}, {QStringLiteral("pCodigoEmpresaDest"), empresaDestino()}};
    const QString filtro = filtroSelecao(QStringLiteral("O.CONTACTB"), Param(QStringLiteral("pContaCtb")).AsString(), QStringLiteral("pCta"), p);
    // Compares the two account plans, not RUKTABELACTB, so an account can be listed even if the
    // source has no accounting table for it. CONTAIMOB = '1' is the same limit the account lookup
    // applies.
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral("SELECT O.CONTACTB FROM PLANOESPEC O WHERE O.CODIGOEMPRESA = :pCodigoEmpresaOri AND O.CONTAIMOB = '1'%1 "
                       "AND NOT EXISTS (SELECT 1 FROM PLANOESPEC D WHERE D.CODIGOEMPRESA = :pCodigoEmpresaDest AND D.CONTACTB = O.CONTACTB) "
                       "ORDER BY O.CONTACTB")
            .arg(filtro),
        p);
    QString texto;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        if (!texto.isEmpty())
            texto += QStringLiteral(", ");
        texto += ds->Value(QStringLiteral("CONTACTB")).toString();
        // Long lists are split over several messages. The length is tested after a whole code is
        // appended, so no code is cut and a message may run slightly past 250 characters. Clearing
        // the text also makes the next message start without a comma.
        if (texto.size() > 250) {
            MsgTree(TipoMsg::Aviso, texto, GetNodNaoEncontrado());
            texto.clear();
        }
    }
    // Emits what is left since the last split; an empty text means that nothing was missing or
    // that the last code had just been emitted.
    if (!texto.isEmpty())
        MsgTree(TipoMsg::Aviso, texto, GetNodNaoEncontrado());
}

void TnRukDPDuplicarTabelaContabil::DuplicarTabelasNoDestino() {
    SqlParams p{{QStringLiteral("pCodigoEmpresaOri"), empresaOrigem()}, {QStringLiteral("pCodigoEmpresaDest"), empresaDestino()}};
    const QString filtro = filtroSelecao(QStringLiteral("O.CONTACTB"), Param(QStringLiteral("pContaCtb")).AsString(), QStringLiteral("pCta"), p);
    // Refers to the alias O, which both SELECTs below give to their source table, so one fragment
    // serves both. It and the filter draw on the same parameter set p.
    const QString existeNoDestino = QStringLiteral(
        " AND EXISTS (SELECT 1 FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = :pCodigoEmpresaDest AND P.CONTACTB = O.CONTACTB)");
    // An upsert both databases read the same way; the destination code is typed for PostgreSQL.
    conexao().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) "
                       "SELECT CAST(:pCodigoEmpresaDest AS SMALLINT), O.CONTACTB, O.DESCRISAO FROM RUKTABELACTB O "
                       "WHERE O.CODIGOEMPRESA = :pCodigoEmpresaOri%1%2 ON CONFLICT (CODIGOEMPRESA, CONTACTB) %3")
            .arg(filtro, existeNoDestino,
                 FAlterarDestino ? QStringLiteral("DO UPDATE SET DESCRISAO = EXCLUDED.DESCRISAO") : QStringLiteral("DO NOTHING")),
        p);
    conexao().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, "
                       "CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB) "
                       "SELECT CAST(:pCodigoEmpresaDest AS SMALLINT), O.CONTACTB, O.SEQ, O.CODIGOESTAB, O.TIPOLANCAMENTO, O.NATUREZA, "
                       "O.CONTACTBLCTO, O.CODIGOHISTCTB, O.COMPLHISTCTB, O.LOTE, O.REGRAVALORLCTOCTB FROM RUKTABELACTBLCTO O "
                       "WHERE O.CODIGOEMPRESA = :pCodigoEmpresaOri%1%2 ON CONFLICT (CODIGOEMPRESA, CONTACTB, SEQ) %3")
            .arg(filtro, existeNoDestino,
                 FAlterarDestino ? QStringLiteral("DO UPDATE SET CODIGOESTAB = EXCLUDED.CODIGOESTAB, TIPOLANCAMENTO = EXCLUDED.TIPOLANCAMENTO, "
                                                  "NATUREZA = EXCLUDED.NATUREZA, CONTACTBLCTO = EXCLUDED.CONTACTBLCTO, "
                                                  "CODIGOHISTCTB = EXCLUDED.CODIGOHISTCTB, COMPLHISTCTB = EXCLUDED.COMPLHISTCTB, "
                                                  "LOTE = EXCLUDED.LOTE, REGRAVALORLCTOCTB = EXCLUDED.REGRAVALORLCTOCTB")
                                 : QStringLiteral("DO NOTHING")),
        p);
}

static const nClassRegistrar<TnRukDPDuplicarTabelaContabil> reg("TnRukDPDuplicarTabelaContabil");
