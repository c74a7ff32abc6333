/*
 * Deletes a company's item rows entered in a period, narrowed by type, write-off state, account,
 * value and user, together with objects left without rows. ValidarDado fills the fields that
 * Executar binds, so it has to run first. Executar gathers the candidates in memory and then, in
 * one transaction, passes over those with derived items or charges and deletes the others.
 * RemoverObjetosPerdidos ends the same transaction with a sweep of the company's objects. A
 * refused item only leaves a warning, while an exception stops the run before the commit.
 */
#include "legacy/movements/nRukDPLimparPatrimonioObjRuk.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "core/Dialogs.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/ExclusaoObjCtb.h"
#include "legacy/movements/MovimentosComum.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

#include <cmath>
#include <map>

using namespace MovimentosComum;

namespace {

const QString kCaption = QStringLiteral("Limpar Itens");
const QString kNenhum = QStringLiteral("Não foram encontrados itens com estes filtros! Processo Cancelado!");

// One item row that may be deleted: its own code, the object it belongs to, and the account, value
// and date that the later checks need. Executar fills it by position, so a new field in the middle
// would shift the values.
struct Candidato {
    qint64 codigo = 0, objeto = 0, conta = 0;
    double valor = 0;
    QDate data;
};

}  // namespace

TnRukDPLimparPatrimonioObjRuk::TnRukDPLimparPatrimonioObjRuk(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = kCaption;
    int posicao = 0;
    AddParamEmpresa(p).posicao = posicao++;
    // Positions follow the order of the calls: the company has 0, the dates 1 and 2, pTipo 3 and
    // pSituacao 4. A parameter inserted between them moves the later ones down.
    auto item = [&p, &posicao](const char* alias, const QString& caption, const char* dicionario, bool requerido) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), caption);
        i.dicionario = QString::fromLatin1(dicionario);
        i.requerido = requerido;
        i.posicao = posicao++;
        return i;
    };
    item("pDataInicial", QStringLiteral("Data Inicial"), "DICDATA", true).controle = TnkxControle::Data;
    item("pDataFinal", QStringLiteral("Data Final"), "DICDATA", true).controle = TnkxControle::Data;
    // The number after each name is what ValidarDado reads and Executar compares; 0 leaves the
    // filter out. The default is also set as the value, so these required parameters are filled
    // from the start.
    for (const auto& [alias, caption, valores] :
         {std::tuple{"pTipo", QStringLiteral("Tipo"), QStringLiteral("Todos=0;Aquisição=1;Reavaliação=2;")},
          std::tuple{"pSituacao", QStringLiteral("Situação"), QStringLiteral("Todos=0;Ativos=1;Baixados=2;")}}) {
        TnkxParamItem& i = item(alias, caption, "", true);
        i.controle = TnkxControle::ComboBox;
        i.nomeValor = valores;
        i.padrao = QStringLiteral("0");
        i.SetAsString(i.padrao);
    }
    TnkxParamItem& conta = item("pContaCtb", {}, "CONTACTB", false);
    conta.selecaoMultipla = true;
    item("pValorMinimo", QStringLiteral("Valor Mínimo"), "DICVALOR", false).controle = TnkxControle::Valor;
    item("pValorMaximo", QStringLiteral("Valor Máximo"), "DICVALOR", false).controle = TnkxControle::Valor;
    item("pCodigoUsuario", {}, "CODIGOUSUARIO", false);
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPLimparPatrimonioObjRuk::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPLimparPatrimonioObjRuk"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\05 Utilitários\100 Item)"), kCaption, 1, true);
}

// Without a screen there is nobody to ask and the answer is yes, so such a run deletes without
// confirmation. Otherwise only 0, the place of "Sim" in the list, counts as yes.
bool TnRukDPLimparPatrimonioObjRuk::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

void TnRukDPLimparPatrimonioObjRuk::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Text that does not parse as a number gives 0, which Executar takes as no filter.
    auto inteiro = [this](const char* alias) {
        qint64 v = 0;
        return nConversao::paraInt64(Param(QString::fromLatin1(alias)).GetAsString().trimmed(), &v) ? int(v) : 0;
    };
    SetCodigoEmpresa(CodigoEmpresaParam(*nkxPowerParam()));
    SetDataInicial(Param(QStringLiteral("pDataInicial")).AsDate());
    SetDataFinal(Param(QStringLiteral("pDataFinal")).AsDate());
    SetTipo(inteiro("pTipo"));
    SetSituacao(inteiro("pSituacao"));
    // The check uses the company and dates set just above, so it has to follow them. It answers
    // with text: empty means no objection, and anything else ends the run with that text added to
    // the message.
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataInicial, FDataFinal, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
    // The account selection must parse before anything is read.
    ParseSelecao(Param(QStringLiteral("pContaCtb")).AsString().trimmed());
}

void TnRukDPLimparPatrimonioObjRuk::Executar() {
    TnDMPowerParam::Executar();
    if (!Perguntar(
            QStringLiteral("ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias de segurança da base de "
                           "dados.\nDeseja realmente efetuar a limpeza dos itens desta empresa?")))
        return;
    Connection& c = conexao();
    // Every filter is a fixed text with its value bound.
    QString sql = QStringLiteral(
        "select PC.CODIGOPATRIMONIOOBJCTB ,PC.CODIGOPATRIMONIOOBJ ,PC.VALORPATRIMONIO ,PC.CONTACTB ,PC.DATALCTORUK from "
        "PATRIMONIOOBJCTB PC ");
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                {QStringLiteral("pDataInicial"), Data(FDataInicial)},
                {QStringLiteral("pDataFinal"), Data(FDataFinal)}};
    // The type belongs to the object and not to the item row, so PATRIMONIOOBJ is joined only when
    // a type is chosen. The join has to be added before the where clause below.
    if (FTipo != 0) {
        sql += QStringLiteral(
            "join PATRIMONIOOBJ PO on PC.CODIGOEMPRESA = PO.CODIGOEMPRESA and PC.CODIGOPATRIMONIOOBJ = PO.CODIGOPATRIMONIOOBJ and "
            "PO.TIPOPATRIMONIO = :pTipo ");
        p.set(QStringLiteral("pTipo"), FTipo);
    }
    sql += QStringLiteral("where PC.CODIGOEMPRESA = :pCodigoEmpresa and PC.DATALCTORUK between :pDataInicial and :pDataFinal ");
    // Both value bounds are inclusive: a minimum of 100 and a maximum of 200 keep rows of exactly
    // 100 and 200.
    if (!Param(QStringLiteral("pValorMinimo")).Vazio()) {
        sql += QStringLiteral("and PC.VALORPATRIMONIO >= :pValorMinimo ");
        p.set(QStringLiteral("pValorMinimo"), Param(QStringLiteral("pValorMinimo")).AsFloat());
    }
    if (!Param(QStringLiteral("pValorMaximo")).Vazio()) {
        sql += QStringLiteral("and PC.VALORPATRIMONIO <= :pValorMaximo ");
        p.set(QStringLiteral("pValorMaximo"), Param(QStringLiteral("pValorMaximo")).AsFloat());
    }
    if (!Param(QStringLiteral("pCodigoUsuario")).Vazio()) {
        qint64 usuario = 0;
        // A user code that cannot be read stops the run. Dropping the filter instead would widen
        // the deletion to the rows of every user.
        if (!nConversao::paraInt64(Param(QStringLiteral("pCodigoUsuario")).AsString().trimmed(), &usuario))
            throw EnParam(QStringLiteral("pCodigoUsuario"), QStringLiteral("Código do usuário inválido!"));
        sql += QStringLiteral("and PC.CODIGOUSUARIO = :pCodigoUsuario ");
        p.set(QStringLiteral("pCodigoUsuario"), int(usuario));
    }
    // Descending, so that a derived row with the higher code goes before its source. If 50 was
    // made from 40 and both are candidates, 50 is deleted first and 40 then has nothing derived
    // from it; in ascending order 40 would be refused.
    sql += QStringLiteral("order by PC.CODIGOPATRIMONIOOBJCTB desc");
    const QString contas = Param(QStringLiteral("pContaCtb")).AsString().trimmed();
    std::vector<Candidato> candidatos;
    {
        auto ds = c.ExecutarSQL(sql, p);
        for (; !ds->Eof(); ds->Next()) {
            // The braces follow the order of the struct and not of the select: the account is
            // column 3 and the value column 2.
            Candidato k{ds->Value(0).toLongLong(), ds->Value(1).toLongLong(), ds->Value(3).toLongLong(), ds->Value(2).toDouble(),
                        ds->Value(4).toDate()};
            // The account is tested row by row here and is not part of the statement; ValidarDado
            // has already parsed the same selection text.
            if (CheckInInclusion(k.conta, contas))
                candidatos.push_back(k);
        }
    }
    if (FSituacao != 0 && !candidatos.empty()) {
        // The amounts written off of this company's rows only.
        std::map<qint64, double> baixado;
        auto ds = c.ExecutarSQL(QStringLiteral("select CODIGOPATRIMONIOOBJCTB ,sum(VALORBAIXA) from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = "
                                               ":pCodigoEmpresa group by CODIGOPATRIMONIOOBJCTB"),
                                {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
        for (; !ds->Eof(); ds->Next())
            baixado[ds->Value(0).toLongLong()] = ds->Value(1).toDouble();
        // True removes the candidate: 1 drops the rows fully written off, 2 drops the others.
        // Amounts are compared in whole cents so that rounding in the sum does not matter: 33.33 +
        // 33.33 + 33.34 against 100.00 is 10000 against 10000 and counts as full. 60.00 of 100.00
        // is still active, and so is a row without write-offs, even one of value 0.
        std::erase_if(candidatos, [&](const Candidato& k) {
            const auto i = baixado.find(k.codigo);
            const bool total = i != baixado.end() && std::llround(i->second * 100) >= std::llround(k.valor * 100);
            return FSituacao == 1 ? total : !total;
        });
    }
    // Returning here also leaves out the sweep of objects without rows, which runs only when there
    // is at least one candidate.
    if (candidatos.empty()) {
        MsgTree(TipoMsg::Erro, kNenhum);
        return;
    }
    int itens = 0, perdidos = 0;
    try {
        // One transaction covers all the candidates and the final sweep, so a failure on a late
        // item commits none of the earlier deletions.
        Transacao t(c);
        for (const Candidato& k : candidatos) {
            const QString codigo = QString::number(k.codigo);
            const SqlParams chave{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                  {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(k.codigo)}};
            // Looks for item rows or group rows that name this one as their origin. Rows deleted
            // earlier in this loop no longer count, which is what the descending order relies on.
            const bool derivados =
                c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA"),
                                   QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb"),
                                   chave)
                || c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJGRUPO"), QStringLiteral("CODIGOEMPRESA"),
                                      QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTBORI = :pCodigoPatrimonioObjCtb"),
                                      chave);
            if (derivados) {
                MsgTree(TipoMsg::Aviso, QStringLiteral("Não foi possível deletar o item: ") + codigo + QStringLiteral(" pois ele gera ")
                                            + QStringLiteral("itens apartir dele que não serão deletados!"));
                continue;
            }
            // Any charge of the row, whatever its account or period, or an entry in a computed month.
            bool apurado = ControleApuracao().ProcurarApuracao(FCodigoEmpresa, k.data, true);
            // Once a charge or a computed month is found, the remaining tables are not queried.
            for (const char* tabela : {"PATRIMONIOENCCTB", "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO"})
                apurado = apurado
                          || c.PegarTemRegistro(
                              QString::fromLatin1(tabela), QStringLiteral("CODIGOEMPRESA"),
                              QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"), chave);
            if (apurado) {
                MsgTree(TipoMsg::Aviso, QStringLiteral("Não foi possível deletar o item: ") + codigo + QStringLiteral(" pois já existe ")
                                            + QStringLiteral("apuração para este bem!"));
                continue;
            }
            // The LCTOBEM entries stay and only lose their link. Without this they would go on
            // naming a row that no longer exists.
            c.ExecutarSQLDireto(QStringLiteral("update LCTOBEM set CODIGOPATRIMONIOOBJCTB = null where CODIGOEMPRESA = :pCodigoEmpresa and "
                                               "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                                chave);
            itens += ExclusaoObjCtb::Excluir(c, FCodigoEmpresa, k.codigo);
            const SqlParams objeto{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                   {QStringLiteral("pCodigoPatrimonioObj"), ValorGrande(k.objeto)}};
            // Checked after the deletion, so the object goes only with its last row. If object 7
            // has rows 15 and 12 and both are candidates, it survives the deletion of 15 and goes
            // with 12.
            if (!c.PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA"),
                                    QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJ = :pCodigoPatrimonioObj"), objeto))
                c.ExecutarSQLDireto(QStringLiteral("delete from PATRIMONIOOBJ where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJ = "
                                                   ":pCodigoPatrimonioObj"),
                                    objeto);
        }
        // Has to come before the commit to belong to the same transaction. Its count leaves out
        // the objects already deleted in the loop.
        perdidos = RemoverObjetosPerdidos();
        t.commit();
    } catch (const nException& e) {
        RelancarComPrefixo(e);
    }
    // The counts hang under this node and are shown only when above zero.
    TnMsgNode* ok = MsgTree(TipoMsg::Sucesso, QStringLiteral("Operação concluída com sucesso!"));
    if (itens > 0)
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Itens deletados: ") + QString::number(itens), ok);
    if (perdidos > 0)
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Objetos perdidos deletados: ") + QString::number(perdidos), ok);
    // Comes after the commit, so whatever is reloaded reads the final state of the tables.
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb", "TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto",
                               "TnRukDMPatrimonioObjLFisico", "TnRukDCPatrimonioObjLFisico"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

// Deletes the objects of the whole company that have no item row, whatever the period and filters
// of the run, and returns how many went. The subquery also compares the company, so a row with the
// same object code in another company does not keep an object alive. A failure is thrown on with a
// readable text and reaches the catch in Executar before anything is committed.
int TnRukDPLimparPatrimonioObjRuk::RemoverObjetosPerdidos() {
    try {
        return conexao().ExecutarSQLDireto(
            QStringLiteral("delete from PATRIMONIOOBJ where CODIGOEMPRESA = :pCodigoEmpresa and not exists (select 1 "
                           "from PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = PATRIMONIOOBJ.CODIGOEMPRESA and "
                           "C.CODIGOPATRIMONIOOBJ = PATRIMONIOOBJ.CODIGOPATRIMONIOOBJ)"),
            {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
    } catch (const nException& e) {
        // The problem in words; the statement's text means nothing to the user.
        throw nException(e.message() + QStringLiteral("\nProblemas ao limpar objetos perdidos:\n")
                         + QStringLiteral("os objetos sem itens desta empresa não puderam ser excluídos."));
    }
}

// The constructor of this static object registers the class while the binary loads, before any
// code here is called. The name is the same text GerarPrincAction passes on.
static const nClassRegistrar<TnRukDPLimparPatrimonioObjRuk> reg("TnRukDPLimparPatrimonioObjRuk");
