/*
 * Copies posting rows in TABELACTBRUK from one origin establishment to a set of destinations.
 * Executar reads the parameters, asks for confirmation and lists the origin's accounts; for each
 * destination that list goes first to ValidarDestino and, if it passes, to Copiar. Copiar leaves
 * its counts in FInseridos and FAlterados, which Executar reports under the destination's node
 * before the next copy overwrites them. The cancel button acts through FCancelar, which the loop
 * reads between destinations, so a copy already under way finishes. A refusal or an nException in
 * one destination does not stop the others.
 */
#include "legacy/posting/nRukDPDuplicarContabilizacao.h"

#include "core/Dialogs.h"
#include "core/Valores.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "db/FilterInterval.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/posting/TabelaCtbRuk.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"

#include <QSet>

namespace {

// The width is a minimum: 7 becomes 0007, while 12345 keeps its five digits.
QString quatroDigitos(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

// The accounts as bound parameters of an IN list (never as text).
QString listaIn(const QList<qint64>& contas, SqlParams& p) {
    // Each account gets its own numbered name: three accounts give :pConta0,:pConta1,:pConta2, and
    // the same names are set in p. The text works only in a statement that runs with this p. An
    // empty list would leave an in() without values, so callers need at least one account;
    // Executar stops before calling when it finds none.
    QStringList marcas;
    for (int i = 0; i < contas.size(); ++i) {
        const QString nome = QStringLiteral("pConta%1").arg(i);
        p.set(nome, ValorGrande(contas.at(i)));
        marcas << QLatin1Char(':') + nome;
    }
    return marcas.join(QLatin1Char(','));
}

}  // namespace

TnRukDPDuplicarContabilizacao::TnRukDPDuplicarContabilizacao(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Duplicar Contabilização");
    // The order of the rows matters: posicao is counted from it, so moving a row moves the
    // parameter. The origin pair takes one value and is required; the destination pair accepts
    // several and may stay empty.
    const struct {
        const char* alias;
        const char* caption;
        const char* dicionario;
        bool multipla;
        bool requerido;
        const char* hint;
    } itens[] = {
        {"pCodigoEmpresaOri", "Empresa Origem", "CODIGOEMPRESA", false, true, "Informe o código da empresa de origem"},
        {"pCodigoEstabOri", "Filial Origem", "CODIGOESTAB", false, true, "Informe o código da filial de origem"},
        {"pCodigoEmpresaDest", "Empresa Destino", "CODIGOEMPRESA", true, false, "Informe o código da empresa de destino"},
        {"pCodigoEstabDest", "Filial Destino", "CODIGOESTAB", true, false, "Informe o código da filial de destino"},
        {"pContaCtb", "", "", true, false, nullptr},
        {"pAlterarDestino", "Deseja alterar existentes", "DICSIMNAO", false, true, nullptr},
    };
    int pos = 0;
    for (const auto& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias), QString::fromUtf8(i.caption));
        item.posicao = pos++;
        item.dicionario = QString::fromLatin1(i.dicionario);
        item.selecaoMultipla = i.multipla;
        item.requerido = i.requerido;
        // A null hint leaves the item as Add returned it. The hints go through fromUtf8 because
        // they hold accented letters.
        if (i.hint)
            item.hint = QString::fromUtf8(i.hint);
    }
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPDuplicarContabilizacao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPDuplicarContabilizacao"), actions, handler, modulos,
                           QStringLiteral("Antigo Patrimonial\\01 Cadastros\\02 Contabilização"), QStringLiteral("Duplicar Contabilização"), 2,
                           true);
}

// The dialog answers with the index of the chosen button, so 0 is "Sim". This only raises the
// flag; destinations committed earlier in the run stay as they are.
void TnRukDPDuplicarContabilizacao::btnCancelarClick() {
    if (sessao().dialogs().nMessageDlg(QStringLiteral("Deseja realmente cancelar a duplicação?"), TipoDialogo::Confirmacao,
                                       {QStringLiteral("Sim"), QStringLiteral("Não")}, 1)
        == 0)
        FCancelar = true;
}

// Runs its checks one after another without an early return, so a single run shows all that has to
// be put right in the destination. It only reads the database and writes its findings under the
// given node; one failed check is enough for false.
bool TnRukDPDuplicarContabilizacao::ValidarDestino(int empresa, const QVariant& padrao, const QList<qint64>& contas, TnMsgNode* no) {
    bool ok = true;
    if (!conexao().PegarTemRegistro(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA = :pE"),
                                    {{QStringLiteral("pE"), empresa}})) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Duplicação cancelada! Empresa sem configuração no módulo Patrimonial."), no);
        ok = false;
    }
    // Disabled accounts are looked up by company and CODIGOPADRAO. The left join in Executar gives
    // null for a company without a CFGEMPRESACTB row, and then there is nothing to look up.
    if (!padrao.isNull()) {
        SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPadrao"), padrao}};
        const QString in = listaIn(contas, p);
        auto ds = conexao().ExecutarSQL(
            QStringLiteral("select CONTACTB from CONTAEXCLUIDA where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPADRAO = :pCodigoPadrao "
                           "and CONTACTB in(%1) order by CONTACTB")
                .arg(in),
            p);
        bool algum = false;
        for (; !ds->Eof(); ds->Next()) {
            MsgTree(QStringLiteral("Conta %1 encontra-se desativada no destino").arg(ds->Value(0).toLongLong()), no);
            algum = true;
        }
        if (algum) {
            MsgTree(TipoMsg::Erro,
                    QStringLiteral("Duplicação cancelada! Empresa possúi contas a serem duplicadas que no momento estão desativadas."), no);
            ok = false;
        }
    }
    // The account names are bound again because this statement has its own parameter set, without
    // pCodigoPadrao.
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}};
    const QString in = listaIn(contas, p);
    QSet<qint64> existentes;
    for (auto ds = conexao().ExecutarSQL(QStringLiteral("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and CONTAIMOB = "
                                                        "'1' and CONTACTB in(%1) order by CONTACTB")
                                             .arg(in),
                                         p);
         !ds->Eof(); ds->Next())
        existentes.insert(ds->Value(0).toLongLong());
    // With origin accounts 10, 20 and 30 and a chart holding 10 and 30, only 20 is reported. The
    // query demands CONTAIMOB = '1', as the origin's does, so an account that exists without that
    // mark counts as missing too.
    bool falta = false;
    for (qint64 c : contas)
        if (!existentes.contains(c)) {
            MsgTree(QStringLiteral("Conta %1 não encontrada no plano específico").arg(c), no);
            falta = true;
        }
    if (falta) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Duplicação cancelada! Não foram econtradas algumas contas no plano específico da empresa."), no);
        ok = false;
    }
    return ok;
}

// The accounts arrive in two forms: contas serves the counting, and filtroConta selects the rows
// again inside the INSERT. Both must come from the same selection, as they do in Executar, or the
// reported numbers would not match the rows written.
void TnRukDPDuplicarContabilizacao::Copiar(int empresa, int estab, const QList<qint64>& contas, const QString& filtroConta) {
    Connection& c = conexao();
    SqlParams pe{{QStringLiteral("pE"), empresa}, {QStringLiteral("pS"), estab}};
    const QString in = listaIn(contas, pe);
    QSet<qint64> existentes;
    for (auto ds = c.ExecutarSQL(
             QStringLiteral("select CONTACTB from TABELACTBRUK where CODIGOEMPRESA = :pE and CODIGOESTAB = :pS and CONTACTB in(%1)").arg(in),
             pe);
         !ds->Eof(); ds->Next())
        existentes.insert(ds->Value(0).toLongLong());
    // The counts come from comparing lists before the write, not from the statement's result. With
    // five accounts, two of them already in the destination, FAlterar gives 3 inserted and 2
    // altered; without it the result is 3 and 0.
    FInseridos = FAlterados = 0;
    for (qint64 conta : contas)
        if (!existentes.contains(conta))
            ++FInseridos;
        else if (FAlterar)
            ++FAlterados;
    // Nothing is missing and no overwrite was asked for, so no transaction is opened; the zero
    // totals also keep Executar from printing the count lines.
    if (FInseridos + FAlterados == 0)
        return;
    // This one list feeds the insert columns, the select columns and the update, which keeps the
    // three in the same order.
    const QStringList colunas = TabelaCtbRuk::ColunasEventos();
    QStringList atualizar;
    // EXCLUDED is the row the INSERT proposed, so on a conflict each event column takes the
    // origin's value, a null included.
    for (const QString& col : colunas)
        atualizar << col + QStringLiteral(" = EXCLUDED.") + col;
    Transacao t(c);
    // Joining with ", T." prefixes only the second and later columns, and the T. written before %2
    // covers the first: A and B become T.A, T.B. The alias has to stay T because filtroConta is
    // built on T.CONTACTB. The conflict key is company, account and establishment, so an existing
    // row is either updated or left alone, never doubled.
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO TABELACTBRUK (CODIGOEMPRESA, CONTACTB, CODIGOESTAB, %1) "
                       "SELECT CAST(:pEmpresaDest AS SMALLINT), T.CONTACTB, CAST(:pEstabDest AS SMALLINT), T.%2 FROM TABELACTBRUK T "
                       "JOIN PLANOESPEC P ON P.CONTACTB = T.CONTACTB AND P.CODIGOEMPRESA = T.CODIGOEMPRESA AND P.CONTAIMOB = '1' "
                       "WHERE T.CODIGOEMPRESA = :pEmpresaOri AND T.CODIGOESTAB = :pEstabOri%3 "
                       "ON CONFLICT (CODIGOEMPRESA, CONTACTB, CODIGOESTAB) %4")
            .arg(colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", T.")), filtroConta,
                 FAlterar ? QStringLiteral("DO UPDATE SET ") + atualizar.join(QStringLiteral(", ")) : QStringLiteral("DO NOTHING")),
        {{QStringLiteral("pEmpresaDest"), empresa},
         {QStringLiteral("pEstabDest"), estab},
         {QStringLiteral("pEmpresaOri"), FEmpresaOri},
         {QStringLiteral("pEstabOri"), FEstabOri}});
    t.commit();
}

void TnRukDPDuplicarContabilizacao::Executar() {
    TnDMPowerParam::Executar();
    // The parameters replace whatever the setters stored before the run.
    FEmpresaOri = Param(QStringLiteral("pCodigoEmpresaOri")).AsIntegerOuErro();
    FEstabOri = Param(QStringLiteral("pCodigoEstabOri")).AsIntegerOuErro();
    FAlterar = Param(QStringLiteral("pAlterarDestino")).AsInteger() == 1;
    // Cleared for each run; a cancel kept from an earlier one would end the loop before its first
    // destination.
    FCancelar = false;
    if (sessao().dialogs().nMessageDlg(
            QStringLiteral("Você está prestes a duplicar as contabilizações entre os estabelecimentos. Lembre-se que não há "
                           "como desfazer as alterações sem um Backup do banco de dados. Deseja realmente continuar?"),
            TipoDialogo::Aviso, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1)
        != 0)
        return;
    // The clock starts before fim exists because fim's destructor reads TempoFinal. That
    // destructor runs on each way out below, early returns included, and after progresso is gone,
    // since locals are destroyed in reverse order.
    TempoInicio();
    struct Fim {
        TnRukDPDuplicarContabilizacao& p;
        ~Fim() { p.MsgTree(TipoMsg::Sucesso, QStringLiteral("Operação concluída! Tempo decorrido: ") + p.TempoFinal()); }
    } fim{*this};
    const QString contaSel = Param(QStringLiteral("pContaCtb")).AsString().trimmed();
    // The text is appended straight after a condition, here and in Copiar, so it has to bring its
    // own leading "and". An empty choice adds nothing and takes all the origin accounts the join
    // lets through.
    const QString filtroConta = contaSel.isEmpty() ? QString() : FilterInterval(QStringLiteral("T.CONTACTB"), contaSel);
    QList<qint64> contas;
    for (auto ds =
             conexao().ExecutarSQL(QStringLiteral("select T.CONTACTB from TABELACTBRUK T join PLANOESPEC P on P.CONTACTB = T.CONTACTB "
                                                  "and P.CODIGOEMPRESA = T.CODIGOEMPRESA and P.CONTAIMOB = '1' where T.CODIGOEMPRESA = :pE "
                                                  "and T.CODIGOESTAB = :pS")
                                       + filtroConta + QStringLiteral(" order by T.CODIGOEMPRESA, T.CODIGOESTAB, T.CONTACTB"),
                                   {{QStringLiteral("pE"), FEmpresaOri}, {QStringLiteral("pS"), FEstabOri}});
         !ds->Eof(); ds->Next())
        contas << ds->Value(0).toLongLong();
    if (contas.isEmpty()) {
        MsgTree(TipoMsg::Erro,
                QStringLiteral("Não foram encontradas nenhuma contabilização de origem com parâmetros informados. Processo cancelado."));
        return;
    }
    QString filtroDest;
    const QString empDest = Param(QStringLiteral("pCodigoEmpresaDest")).AsString().trimmed();
    const QString estDest = Param(QStringLiteral("pCodigoEstabDest")).AsString().trimmed();
    // An empty field adds no condition. With both empty, the destinations are all establishments
    // in the query other than the origin.
    if (!empDest.isEmpty())
        filtroDest += FilterInterval(QStringLiteral("E.CODIGOEMPRESA"), empDest);
    if (!estDest.isEmpty())
        filtroDest += FilterInterval(QStringLiteral("S.CODIGOESTAB"), estDest);
    // The not(...) drops only the exact origin pair: with origin 1/1, establishments 1/2 and 2/1
    // both remain possible destinations. CODIGOPADRAO comes through a left join, so a company
    // without that configuration still appears and is judged by ValidarDestino.
    auto destinos = conexao().ExecutarSQL(
        QStringLiteral("select E.CODIGOEMPRESA, E.NOMEEMPRESA, S.CODIGOESTAB, S.APELIDOESTAB, C.CODIGOPADRAO from ESTAB S "
                       "join EMPRESA E on E.CODIGOEMPRESA = S.CODIGOEMPRESA left join CFGEMPRESACTB C on "
                       "C.CODIGOEMPRESA = S.CODIGOEMPRESA where not(E.CODIGOEMPRESA = :pE and S.CODIGOESTAB = :pS)")
            + filtroDest + QStringLiteral(" order by E.CODIGOEMPRESA, S.CODIGOESTAB"),
        {{QStringLiteral("pE"), FEmpresaOri}, {QStringLiteral("pS"), FEstabOri}});
    if (destinos->Eof()) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Não foram encontradas empresas de destino. Processo cancelado."));
        return;
    }
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->MostrarMultiplo();
    int empresaAnterior = -1;
    TnMsgNode* noEmpresa = nullptr;
    for (; !destinos->Eof() && !FCancelar; destinos->Next()) {
        const int empresa = destinos->Value(0).toInt();
        const int estab = destinos->Value(2).toInt();
        const QString textoEmpresa = quatroDigitos(empresa) + QStringLiteral(" - ") + destinos->Value(1).toString();
        // The company node is opened when the code changes, which relies on the query's order:
        // rows 2/1, 2/2 and 3/1 give one node for 2 and one for 3. Without that order a company
        // could get several nodes.
        if (empresa != empresaAnterior) {
            noEmpresa = MsgTree(TipoMsg::Sucesso, textoEmpresa);
            empresaAnterior = empresa;
        }
        const QString textoEstab = QStringLiteral("Filial Destino: ") + quatroDigitos(estab) + QLatin1Char(' ') + destinos->Value(3).toString();
        TnMsgNode* noEstab = MsgTree(TipoMsg::Sucesso, textoEstab, noEmpresa);
        progresso->SetTextoTotal(textoEmpresa + QStringLiteral(" | ") + textoEstab);
        if (!ValidarDestino(empresa, destinos->Value(4), contas, noEstab)) {
            // Both levels are marked, so a collapsed company node still shows that something below
            // it was refused.
            SetarIconErro(noEstab);
            SetarIconErro(noEmpresa);
            continue;
        }
        progresso->SetTextoParcial(QStringLiteral("Duplicando Contabilização..."));
        try {
            Copiar(empresa, estab, contas, filtroConta);
            if (FInseridos + FAlterados > 0) {
                MsgTree(TipoMsg::Informacao, QStringLiteral("Registros Inseridos: %1").arg(FInseridos), noEstab);
                MsgTree(TipoMsg::Informacao, QStringLiteral("Registros Alterados: %1").arg(FAlterados), noEstab);
            }
        } catch (const nException& e) {
            // Caught inside the loop so that the run goes on with the next destination. The failed
            // copy never reached its commit, and its counts are not reported.
            MsgErro(QStringLiteral(
                        "Duplicação cancelada! Não foi possível duplicar as contas contábeis no banco de dados (Tabela: TABELACTBRUK).\r\n"),
                    e, noEstab);
            SetarIconErro(noEstab);
            SetarIconErro(noEmpresa);
        }
        progresso->IncProgressoTotal();
    }
    if (FCancelar)
        MsgTree(TipoMsg::Erro, QStringLiteral("Operação cancelada pelo usuário!"));
}

// A static object, so the class is registered under this name during program start-up.
static const nClassRegistrar<TnRukDPDuplicarContabilizacao> reg("TnRukDPDuplicarContabilizacao");
