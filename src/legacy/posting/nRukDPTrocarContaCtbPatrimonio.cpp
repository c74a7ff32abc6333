/*
 * Moves asset items from the accounts of one chart group to accounts outside it and then clears
 * the old accounts from PLANOESPEC. Executar fills the m_contas grid through CarregarPlanoEspec,
 * which proposes a replacement for each account with items. The user may change the proposals, and
 * actGravarExecute rewrites the tables of kTrocas from the grid. UsoDaConta decides whether an old
 * account can leave the chart. m_carregando separates rows written by the load from edits by the
 * user, and the grid's event handlers depend on it.
 */
#include "legacy/posting/nRukDPTrocarContaCtbPatrimonio.h"

#include "core/Dialogs.h"
#include "core/Valores.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "db/Schema.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "process/EnParam.h"
#include "registry/Registry.h"
#include "session/Usuarios.h"

#include <QRegularExpression>

namespace {

// The group's accounts: its own classification and those below it, at a level boundary.
QString condicaoGrupo(const QString& alias, const QString& grupo, SqlParams& p, bool dentro) {
    // The dot before the wildcard keeps the match on a level boundary: group 1.2 takes 1.2 and
    // 1.2.5 but not 1.20. Both names are set in p on each call, so the text must run with the same
    // p. The group has to come through Grupo, which lets only digits and dots into the LIKE
    // pattern. The brackets make the "not" cover both halves of the condition.
    p.set(QStringLiteral("pGrupo"), grupo);
    p.set(QStringLiteral("pGrupoAbaixo"), grupo + QStringLiteral(".%"));
    const QString c = QStringLiteral("(%1.CLASSIFCONTA = :pGrupo or %1.CLASSIFCONTA like :pGrupoAbaixo)").arg(alias);
    return dentro ? c : QStringLiteral("not ") + c;
}

// The replacements, in their order: table, column rewritten, column that selects the rows.
const char* const kTrocas[][3] = {
    {"PATRIMONIOOBJCTB", "CONTACTB", "CONTACTB"},    {"PATRIMONIOENCCTB", "CONTACTB", "CONTACTB"},
    {"PATRIMONIOENCCCUSTO", "CONTACTB", "CONTACTB"}, {"PATRIMONIOENCLFISICO", "CONTACTB", "CONTACTB"},
    {"TABELACTBRUK", "CONTACTB", "CONTACTB"},        {"RUKENCCONTACONTABIL", "CONTACTB", "CONTACTB"},
    {"RUKBEMCONTACONTABIL", "CONTACTB", "CONTACTB"}, {"RUKTABELACTBLCTO", "CONTACTBLCTO", "CONTACTBLCTO"},
    {"RUKTABELACTB", "CONTACTB", "CONTACTB"},        {"RUKTABELACTBLCTO", "CONTACTB", "CONTACTB"},
    {"RUKTABELACTBLCTOCTB", "CONTACTB", "CONTACTB"},
};

}  // namespace

TnRukDPTrocarContaCtbPatrimonio::TnRukDPTrocarContaCtbPatrimonio(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Trocar Contas Contábeis dos Itens");
    TnkxParamItem& empresa = p.Add(QStringLiteral("pCodigoEmpresa"));
    empresa.dicionario = QStringLiteral("CODIGOEMPRESA");
    empresa.requerido = true;
    TnkxParamItem& grupo = p.Add(QStringLiteral("pGrupo"), QStringLiteral("Grupo"));
    grupo.requerido = true;
    grupo.posicao = 1;
    grupo.hint = QStringLiteral("Informe o grupo do plano de contas que deseja relacionar");

    // Account numbers are held in Float fields and converted to and from qint64 around the
    // database calls. A double keeps whole numbers exactly up to 9007199254740992, which bounds
    // the accounts this grid can carry.
    m_contas = new TnClientDataSet();
    m_contas->setObjectName(QStringLiteral("nClientDataSet"));
    m_contas->FieldDefs().Add(QStringLiteral("CodigoEmpresa"), TnFieldType::SmallInt);
    m_contas->FieldDefs().Add(QStringLiteral("Tipo"), TnFieldType::Integer);
    m_contas->FieldDefs().Add(QStringLiteral("ContaCtb"), TnFieldType::Float);
    m_contas->FieldDefs().Add(QStringLiteral("DescrConta"), TnFieldType::String, 50);
    m_contas->FieldDefs().Add(QStringLiteral("ContaCtbNova"), TnFieldType::Float);
    m_contas->CreateDataSet();
    // No change log is needed, because saving walks the rows themselves and looks at ContaCtbNova.
    m_contas->SetLogChanges(false);
    m_contas->FieldByName(QStringLiteral("CodigoEmpresa")).SetVisible(false);
    m_contas->FieldByName(QStringLiteral("Tipo")).SetVisible(false);
    m_contas->FieldByName(QStringLiteral("ContaCtb")).SetDisplayLabel(QStringLiteral("Conta Origem"));
    m_contas->FieldByName(QStringLiteral("DescrConta")).SetDisplayLabel(QStringLiteral("Descrição"));
    m_contas->FieldByName(QStringLiteral("ContaCtbNova")).SetDisplayLabel(QStringLiteral("Conta Contábil"));
    // CarregarPlanoEspec lifts these two locks while it fills the grid and sets them again
    // afterwards.
    m_contas->FieldByName(QStringLiteral("ContaCtb")).SetReadOnly(true);
    m_contas->FieldByName(QStringLiteral("DescrConta")).SetReadOnly(true);
    // Rows come only from the load, which raises m_carregando before it appends.
    m_contas->BeforeInsert = ([this](TnClientDataSet&) {
        if (!m_carregando)
            throw nException(QStringLiteral("Não é permitido incluir registro nesta tabela!"));
    });
    m_contas->BeforeDelete = ([](TnClientDataSet&) { throw nException(QStringLiteral("Não é permitido excluir registro nesta tabela!")); });
    // Tipo 3 is the mark the load gives to accounts that have items; only those may receive a
    // replacement. Clearing the field is allowed on any row. The load is let through because it
    // posts its own rows.
    m_contas->BeforePost = ([this](TnClientDataSet& ds) {
        if (m_carregando)
            return;
        if (!ds.FieldByName(QStringLiteral("ContaCtbNova")).IsNull() && ds.FieldByName(QStringLiteral("Tipo")).AsInteger() != 3)
            throw nException(QStringLiteral("Está conta não pode ser relacionada pois é uma conta título ou sem movimento!"));
    });
    // Only posts made by the user count as pending changes; without the test, each load would
    // leave the screen marked as altered.
    m_contas->AfterPost = ([this](TnClientDataSet&) {
        if (!m_carregando)
            SetTemAlteracao(true);
    });
    AddDataSet(m_contas, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_contas);
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetAutoSizeScrollParam(false);
    SetActionGravar(true);
    SetActionCancelar(true);
    SetAutoSizeField(QStringLiteral("DESCRCONTA"));
    SetPesquisa(false);
    CriarTab(QStringLiteral("Contas Contábeis para Manutenção"));
    // Accounts with items: black while unchosen, green once chosen; the rest grey.
    SetCorLinha([](const TnClientDataSet& l) {
        if (l.FieldByName(QStringLiteral("Tipo")).AsInteger() != 3)
            return 0x808080;
        return l.FieldByName(QStringLiteral("ContaCtbNova")).IsNull() ? 0x000000 : 0x008000;
    });
    SetProcessoGravacao(true);
}

void TnRukDPTrocarContaCtbPatrimonio::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPTrocarContaCtbPatrimonio"), actions, handler, modulos,
                           QStringLiteral("15 Utilitários\\100 Plano de Contas"), QStringLiteral("Trocar Contas Contábeis dos Itens"), 1, true);
}

// Trailing dots are accepted and removed, so "1.2." becomes 1.2. "1..2", letters and an empty text
// raise, and so does a text of dots alone, which is empty after the loop. The parameter itself
// keeps what was typed, so each use that builds a condition has to pass through here again.
QString TnRukDPTrocarContaCtbPatrimonio::Grupo(const QString& texto) {
    QString g = texto.trimmed();
    while (g.endsWith(QLatin1Char('.')))
        g.chop(1);
    static const QRegularExpression valido(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!valido.match(g).hasMatch())
        throw nException(QStringLiteral("Grupo inválido: \"%1\". Informe a classificação do grupo, como 1.2.").arg(texto.trimmed()));
    return g;
}

void TnRukDPTrocarContaCtbPatrimonio::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    try {
        // Called only for its exception, which is raised again tied to pGrupo; the cleaned text is
        // not kept.
        Grupo(Param(QStringLiteral("pGrupo")).AsString());
    } catch (const nException& e) {
        throw EnParam(Param(QStringLiteral("pGrupo")), e.message());
    }
}

void TnRukDPTrocarContaCtbPatrimonio::Executar() {
    TnDMPowerParamTab::Executar();
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    CarregarPlanoEspec();
    m_contas->First();
}

// Looks for an account with the same description outside the group, comparing in upper case.
// Several matches are settled by the classification's order: between 1.3.1 and 2.1, the account at
// 1.3.1 is taken. The result is 0 when there is none, and the caller then leaves the replacement
// blank.
qint64 TnRukDPTrocarContaCtbPatrimonio::PegarNovaConta(const QString& descricao, const QString& grupo) {
    SqlParams p{{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa}, {QStringLiteral("pDescrConta"), descricao.toUpper()}};
    const QString fora = condicaoGrupo(QStringLiteral("P"), grupo, p, false);
    auto ds = conexao().ExecutarSQL(
        QStringLiteral("select P.CONTACTB from PLANOESPEC P where P.CODIGOEMPRESA = :pCODIGOEMPRESA and Upper(P.DESCRCONTA) = :pDescrConta "
                       "and ")
            + fora + QStringLiteral(" and P.TIPOCONTA = '2' order by P.CLASSIFCONTA"),
        p);
    return ds->Eof() ? 0 : ds->Value(0).toLongLong();
}

void TnRukDPTrocarContaCtbPatrimonio::CarregarPlanoEspec() {
    // Read before any state changes, so an invalid group raises while the grid still holds its
    // former rows and locks.
    const QString grupo = Grupo(Param(QStringLiteral("pGrupo")).AsString());
    m_carregando = true;
    // The sort order is removed while rows are appended and set again by Fim once they are all in.
    m_contas->SetIndexFieldNames(QString());
    m_contas->EmptyDataSet();
    m_contas->DisableControls();
    // The account and its description are written only by the load.
    m_contas->FieldByName(QStringLiteral("ContaCtb")).SetReadOnly(false);
    m_contas->FieldByName(QStringLiteral("DescrConta")).SetReadOnly(false);
    // Restores the locks, the order and the controls on each way out from here, including an
    // exception in the queries or in the loop. The loading flag falls only after the other steps,
    // and the change mark is cleared last, so a fresh load does not count as an edit.
    struct Fim {
        TnRukDPTrocarContaCtbPatrimonio& p;
        ~Fim() {
            p.m_contas->FieldByName(QStringLiteral("ContaCtb")).SetReadOnly(true);
            p.m_contas->FieldByName(QStringLiteral("DescrConta")).SetReadOnly(true);
            p.m_contas->SetIndexFieldNames(QStringLiteral("Tipo;DescrConta"));
            p.m_contas->EnableControls();
            p.m_carregando = false;
            p.SetTemAlteracao(false);
        }
    } fim{*this};
    SqlParams p{{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa}};
    const QString dentro = condicaoGrupo(QStringLiteral("P"), grupo, p, true);
    // MOVIMENTO counts the company's rows in PATRIMONIOOBJCTB that use the account; other tables
    // do not affect it.
    auto ds = conexao().ExecutarSQL(
        QStringLiteral("select P.CONTACTB ,P.TIPOCONTA ,P.CLASSIFCONTA ,P.DESCRCONTA ,(select count(*) from PATRIMONIOOBJCTB O "
                       "where O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CONTACTB = P.CONTACTB) MOVIMENTO from PLANOESPEC P "
                       "where P.CODIGOEMPRESA = :pCODIGOEMPRESA and ")
            + dentro,
        p);
    TnField& cCodigoEmpresa = m_contas->FieldByName(QStringLiteral("CodigoEmpresa"));
    TnField& cTipo = m_contas->FieldByName(QStringLiteral("Tipo"));
    TnField& cContaCtb = m_contas->FieldByName(QStringLiteral("ContaCtb"));
    TnField& cDescrConta = m_contas->FieldByName(QStringLiteral("DescrConta"));
    TnField& cContaCtbNova = m_contas->FieldByName(QStringLiteral("ContaCtbNova"));
    for (; !ds->Eof(); ds->Next()) {
        m_contas->Append();
        cCodigoEmpresa.SetAsInteger(FCodigoEmpresa);
        // Starts with the chart's own type; the test below replaces it with 3 when the account has
        // items. An account with TIPOCONTA "2" and four items therefore ends as 3, while one
        // without items stays 2 and cannot be given a replacement.
        cTipo.SetAsInteger(ds->Value(1).toString().trimmed().toInt());
        cContaCtb.SetAsFloat(ds->Value(0).toDouble());
        // The classification goes in front of the description, so sorting by Tipo and DescrConta
        // lists each type by classification, compared as text.
        cDescrConta.SetAsString(ds->Value(2).toString() + QStringLiteral("   ") + ds->Value(3).toString());
        if (ds->Value(4).toInt() != 0) {
            cTipo.SetAsInteger(3);
            // The plain description is passed, not the text shown in the grid, because the search
            // compares it with DESCRCONTA alone. With 0 the field stays null, which the save reads
            // as no choice made.
            if (const qint64 nova = PegarNovaConta(ds->Value(3).toString(), grupo))
                cContaCtbNova.SetAsFloat(double(nova));
        }
        m_contas->Post();
    }
}

// Searches the tables of the schema definition instead of a fixed list, so a table added there
// with a matching column is covered too. It returns the first use found as TABLE.COLUMN, or an
// empty string when there is none. It reads whatever state the rows have at that moment, so a save
// must call it after its updates.
QString TnRukDPTrocarContaCtbPatrimonio::UsoDaConta(int empresa, qint64 conta) {
    Connection& c = ConexaoSessao();
    for (const TabelaDef& t : Schema::global().tabelas()) {
        // PLANOESPEC is the chart itself and would report each of its accounts as used. An entry
        // in CONTAEXCLUIDA does not count as use either.
        if (t.nome() == u"PLANOESPEC" || t.nome() == u"CONTAEXCLUIDA")
            continue;
        bool temEmpresa = false;
        QStringList colunas;
        // A column takes part when its name begins with CONTACTB, CONTACTBLCTO included, and its
        // type is numeric. A table without CODIGOEMPRESA is passed over, as the query below needs
        // that column.
        for (const ColunaDef& col : t.colunas()) {
            if (col.nome == u"CODIGOEMPRESA")
                temEmpresa = true;
            else if (col.nome.startsWith(QLatin1String("CONTACTB"))
                     && (col.tipo == TipoColuna::Integer || col.tipo == TipoColuna::BigInt || col.tipo == TipoColuna::Numeric))
                colunas << col.nome;
        }
        if (!temEmpresa || colunas.isEmpty() || !c.tableExists(t.nome()))
            continue;
        for (const QString& col : colunas) {
            // Table and column names cannot be bound, so they enter as text from the schema
            // definition; company and account are bound.
            auto ds = c.ExecutarSQL(QStringLiteral("select 1 from %1 where CODIGOEMPRESA = :pE and %2 = :pC").arg(t.nome(), col),
                                    {{QStringLiteral("pE"), empresa}, {QStringLiteral("pC"), ValorGrande(conta)}});
            if (!ds->Eof())
                return t.nome() + QLatin1Char('.') + col;
        }
    }
    return {};
}

void TnRukDPTrocarContaCtbPatrimonio::actGravarExecute() {
    if (!m_contas->Active() || m_contas->IsEmpty())
        return;
    // The save writes: the same right as the run.
    Direitos::VerificarDireitoDaClasse(*this, AcaoDoDireito(), nkxPowerParam()->caption);
    // A row still being edited is settled first, so that the loop below reads its final value.
    m_contas->CheckBrowseMode();
    const QString grupo = Grupo(Param(QStringLiteral("pGrupo")).AsString());
    int alteracoes = 0;
    bool excluirGrupo = true;
    QStringList mantidas;
    Connection& c = conexao();
    m_contas->DisableControls();
    try {
        // The replacements and the single deletions of all rows share this transaction: an error
        // on the last row leaves none of them committed.
        Transacao t(c);
        TnField& cCodigoEmpresa = m_contas->FieldByName(QStringLiteral("CodigoEmpresa"));
        TnField& cContaCtb = m_contas->FieldByName(QStringLiteral("ContaCtb"));
        TnField& cContaCtbNova = m_contas->FieldByName(QStringLiteral("ContaCtbNova"));
        TnField& cTipo = m_contas->FieldByName(QStringLiteral("Tipo"));
        for (m_contas->First(); !m_contas->Eof(); m_contas->Next()) {
            const int empresa = cCodigoEmpresa.AsInteger();
            const qint64 antiga = qint64(cContaCtb.AsFloat());
            // A row without a replacement is left alone. If it has items (Tipo 3), the group is
            // still in use and its deletion will not be offered; title accounts do not block that.
            if (cContaCtbNova.IsNull()) {
                if (cTipo.AsInteger() == 3)
                    excluirGrupo = false;
                continue;
            }
            const qint64 nova = qint64(cContaCtbNova.AsFloat());
            const SqlParams p{
                {QStringLiteral("pE"), empresa}, {QStringLiteral("pNova"), ValorGrande(nova)}, {QStringLiteral("pAntiga"), ValorGrande(antiga)}};
            // Tables that do not exist in this database are skipped, so the same list serves
            // databases that have only some of them.
            for (const auto& troca : kTrocas) {
                if (!c.tableExists(QString::fromLatin1(troca[0])))
                    continue;
                // The total adds up affected rows, and the deletion below adds to it: two rows in
                // one table, three in another and the deleted account make 6.
                alteracoes += c.ExecutarSQLDireto(
                    QStringLiteral("update %1 set %2 = :pNova where CODIGOEMPRESA = :pE and %3 = :pAntiga")
                        .arg(QString::fromLatin1(troca[0]), QString::fromLatin1(troca[1]), QString::fromLatin1(troca[2])),
                    p);
            }
            // Deleted from the chart only when no table of either model and no posted entry uses it any more.
            const QString uso = UsoDaConta(empresa, antiga);
            if (uso.isEmpty()) {
                alteracoes += c.ExecutarSQLDireto(QStringLiteral("delete from PLANOESPEC where CODIGOEMPRESA = :pE and CONTACTB = :pAntiga"), p);
            } else {
                // The account stays in the chart and is listed with the place that still uses it.
                // One such account is enough to withhold the question about the whole group.
                mantidas << QStringLiteral("%1 (%2)").arg(antiga).arg(uso);
                excluirGrupo = false;
            }
        }
        t.commit();
    } catch (const nException& e) {
        // The grid is released here as well as after the try; otherwise an error would leave it
        // frozen on screen.
        m_contas->EnableControls();
        throw nException(QStringLiteral("Houveram erros na operação, atualização cancelada.\r\n") + e.message());
    }
    m_contas->EnableControls();
    // Shown after the transaction has ended, so no dialog holds it open while waiting for the
    // user.
    sessao().dialogs().nShowMessage(QStringLiteral("Foram realizadas %1 alterações com sucesso!").arg(alteracoes));
    if (!mantidas.isEmpty())
        MsgTree(TipoMsg::Aviso,
                QStringLiteral("Contas mantidas no plano de contas por ainda estarem em uso: ") + mantidas.join(QStringLiteral(", ")));
    // Reached with true only when each account with items got a replacement and no replaced
    // account had to be kept.
    if (!excluirGrupo)
        return;
    if (sessao().dialogs().nMessageDlg(
            QStringLiteral("Deseja excluir todas as contas do grupo ") + Param(QStringLiteral("pGrupo")).AsString().trimmed() + QLatin1Char('?'),
            TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1)
        != 0)
        return;
    try {
        // A separate transaction: if the group cannot be deleted, the replacements committed above
        // remain.
        Transacao t(c);
        SqlParams p{{QStringLiteral("pE"), FCodigoEmpresa}};
        const QString dentro = condicaoGrupo(QStringLiteral("P"), grupo, p, true);
        // The same condition is needed twice: the select names the table P, while the delete has
        // no alias and uses the table's name. Both calls set the same values in p, so one
        // parameter set serves both statements.
        const QString daTabela = condicaoGrupo(QStringLiteral("PLANOESPEC"), grupo, p, true);
        QList<qint64> contas;
        for (auto ds = c.ExecutarSQL(QStringLiteral("select P.CONTACTB from PLANOESPEC P where P.CODIGOEMPRESA = :pE and ") + dentro, p);
             !ds->Eof(); ds->Next())
            contas << ds->Value(0).toLongLong();
        // All accounts are tested before the delete, and the first one still in use raises, so the
        // group goes as a whole or not at all.
        for (qint64 conta : contas) {
            const QString uso = UsoDaConta(FCodigoEmpresa, conta);
            if (!uso.isEmpty())
                throw nException(QStringLiteral("A conta contábil %1 do grupo ainda é usada (%2).").arg(conta).arg(uso));
        }
        const int n = c.ExecutarSQLDireto(QStringLiteral("delete from PLANOESPEC where CODIGOEMPRESA = :pE and ") + daTabela, p);
        t.commit();
        sessao().dialogs().nShowMessage(QStringLiteral("Foram excluídas %1 contas contábeis com sucesso!").arg(n));
    } catch (const nException& e) {
        throw nException(
            QStringLiteral("Houveram erros na operação, exclusão cancelada. Será necessário fazer a exclusão manual das contas.\r\n")
            + e.message());
    }
}

void TnRukDPTrocarContaCtbPatrimonio::actCancelarExecute() {
    if (!m_contas->Active() || m_contas->IsEmpty())
        return;
    // Runs the load again, which drops the user's choices and proposes replacements anew from the
    // database.
    Executar();
    SetTemAlteracao(false);
}

static const nClassRegistrar<TnRukDPTrocarContaCtbPatrimonio> reg("TnRukDPTrocarContaCtbPatrimonio");
