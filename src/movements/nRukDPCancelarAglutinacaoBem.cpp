/*
 * Undoes an asset merge in two phases. ValidarDado runs its refusals in order, asks the user to
 * confirm and leaves the asset code and the merge date in fields, which Executar depends on.
 * Executar first copies the links between the merged asset and its sources, then in one
 * transaction removes each link, reactivates the source, restores its credit rules, has its
 * charges rebuilt and last deletes the merged asset. A refusal is raised as an exception, while an
 * nException during the writing is reported in the message tree.
 */
#include "movements/nRukDPCancelarAglutinacaoBem.h"

#include "base/RukAcoes.h"
#include "base/ControleApuracao.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "fields/Dicionario.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <memory>

TnRukDPCancelarAglutinacaoBem::TnRukDPCancelarAglutinacaoBem(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Cancelar Aglutinação Bens");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    TnkxParamItem& bem = p.Add(QStringLiteral("pCodigoBem"), QStringLiteral("Chave do Lançamento"));
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    bem.hint = QStringLiteral("Informe o código do bem Aglutinado");
    SetProcessoGravacao(true);
    SetMsgTreeExibir(true);
}

void TnRukDPCancelarAglutinacaoBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{
        QStringLiteral("01 Movimentos\\06 Aglutinações\\"), QStringLiteral("Cancelar Aglutinação Bens"), 30, -1, true, {}, true};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

QString TnRukDPCancelarAglutinacaoBem::DoDepoisCriarFiltroCodigoBem(const QString& filtro) {
    QString f = filtro;
    // A blank filter gives just BEMAGLUTINADO = '1'; joining it as well would leave a condition
    // that starts with "and".
    if (!f.trimmed().isEmpty())
        f += QStringLiteral(" and ");
    return f + QStringLiteral("BEMAGLUTINADO = '1'");
}

void TnRukDPCancelarAglutinacaoBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    // The screen reads the lookup when it searches; the code (the last key) is what it gives.
    TnkxParamItem& bem = Param(QStringLiteral("pCodigoBem"));
    // The module and keys stay those of the dictionary and only the filter is narrowed. Without a
    // dictionary entry the lookup is left as it was.
    if (const auto d = TnDicionario::Entrada(QStringLiteral("CODIGOBEM")))
        bem.lookup = {d->lookup.modulo, d->lookup.chaves, {}, DoDepoisCriarFiltroCodigoBem(d->lookup.filtro)};
}

qint64 TnRukDPCancelarAglutinacaoBem::GetCodigobem() const {
    const qint64 bem = Param(QStringLiteral("pCodigobem")).AsInt64();
    // Zero counts as no asset, so the caller gets a nonzero code or stops here.
    if (bem == 0)
        throw nException(QStringLiteral("Bem informado não existe ou não pertence a empresa!"));
    return bem;
}

int TnRukDPCancelarAglutinacaoBem::GetCodigoEmpresa() const { return Param(QStringLiteral("pCodigoEmpresa")).AsInteger(); }

// Gives the status that ValidarDado compares with 1, 2 and 3. An empty value converts to 0, which
// is also what Executar writes to make a source active again, so it passes as active.
int TnRukDPCancelarAglutinacaoBem::PegarSituacaoBem(qint64 codigoBem) const {
    return conexao()
        .PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("SITUACAO"), QStringLiteral("CODIGOBEM = :pCodigoBem"),
                         {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}})
        .toInt();
}

// Takes the establishment from the account row still open, the one without a final date; closed
// rows tell only where the asset was before. An empty result converts to 0.
int TnRukDPCancelarAglutinacaoBem::CodigoEstab(qint64 codigoBem) const {
    return conexao()
        .PegarValorCampo(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CODIGOESTAB"),
                         QStringLiteral("CODIGOBEM = :pCodigoBem AND DATAFINAL IS NULL"),
                         {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}})
        .toInt();
}

void TnRukDPCancelarAglutinacaoBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    Connection& c = conexao();
    // Both fields are cleared before the first check, so a refused validation cannot leave the
    // previous run's asset for Executar to work on.
    FCodigoBem = 0;
    FDataAglutinacao = QDate();
    const qint64 bem = GetCodigobem();
    const int empresa = GetCodigoEmpresa();
    // 1
    TnRukServicos::VerificaSeBemPertenceEmpresa(bem, empresa);
    // 2
    switch (PegarSituacaoBem(bem)) {
    // Status 3 also stops a merged asset that was itself merged again: the later merge has to be
    // cancelled first, which puts this asset back to status 0.
    case 1: throw nException(QStringLiteral("Não é possível cancelar a aglutinação pois o Bem já foi perdido totalmente!"));
    case 2: throw nException(QStringLiteral("Não é possível cancelar a aglutinação pois o Bem já foi vendido totalmente!"));
    case 3: throw nException(QStringLiteral("Não é possível cancelar a aglutinação pois o Bem já foi aglutinado a outro Bem!"));
    default: break;
    }
    // 3: without a link there is no merge to undo, and the asset is not deleted.
    const SqlParams pBem{{QStringLiteral("pCodigoBem"), ValorGrande(bem)}};
    // MIN takes the earliest link date, so the period checks and the rebuilding of charges start
    // from the first merge. With no link it yields null, the date is invalid and the asset is
    // refused below.
    FDataAglutinacao = c.PegarValorCampo(QStringLiteral("RUKAGLUTINACAO"), QStringLiteral("MIN(DATAAGLUTINACAO)"),
                                         QStringLiteral("CODIGOBEMAGLUTINADO = :pCodigoBem"), pBem)
                           .toDate();
    if (!FDataAglutinacao.isValid() || !TnRukServicos::BemOriginadoAglutinacao(bem))
        throw nException(QStringLiteral("O bem informado não é resultado de uma aglutinação!"));
    // 4
    if (ControleApuracao().TemAlgumaApuracao(empresa, InicioDoMes(FDataAglutinacao), FimDoMes(FDataAglutinacao)))
        throw nException(QStringLiteral("Não é possível cancelar a aglutinação pois existem períodos apurados após a mesma!"));
    // Write-offs, transfers or deemed costs of the merged asset would be left pointing to a deleted asset.
    if (TnRukServicos::PossuiMovimentoAposData(bem, QDate()))
        throw nException(QStringLiteral("Não é possível cancelar a aglutinação pois o bem aglutinado possui movimentações!"));
    // 5
    const int r = Sessao::atual().dialogs().nMessageDlg(QStringLiteral("Tem certeza que deseja cancelar a Aglutinação do bem?"),
                                                        TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1);
    // Only 0, the position of "Sim" in the button list, goes on. Any other answer is noted in the
    // tree, and EAbort then leaves before FCodigoBem is set.
    if (r != 0) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Cancelado pelo Usuário!"));
        throw EAbort();
    }
    // 6
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa);
    // The check receives only an establishment and a date, so the company must already have been
    // set on the controller by the line above.
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(CodigoEstab(bem), FDataAglutinacao))
        throw nException(QStringLiteral("Não é possível cancelar a aglutinação pois existem períodos apurados após a data da aglutinação!"));
    // Set last: a nonzero code tells Executar that every check and the confirmation were passed.
    FCodigoBem = bem;
}

// If assets 10 and 11 were merged into 12, this removes two links, reactivates 10 and 11 one after
// the other, and deletes 12 at the end. Either all of it is committed or none.
void TnRukDPCancelarAglutinacaoBem::Executar() {
    TnDMPowerParam::Executar();
    if (FCodigoBem == 0)
        throw nException(QStringLiteral("Bem informado não existe ou não pertence a empresa!"));
    Connection& c = conexao();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->SetEhCircular(true);
    progresso->SetProgressoVisivel(2);
    progresso->SetTextoTotal(QStringLiteral("Cancelando aglutinação bens, aguarde..."));
    // The destructor clears the links and hides the progress on every way out, including the
    // return after a failure and an exception that is not caught here. It is declared after
    // progresso and so destroyed before it, while the reference is still valid.
    struct Fim {
        TnDMPowerParam& p;
        TnFraProgresso& progresso;
        QList<Ligacao>& ligacoes;
        ~Fim() {
            ligacoes.clear();
            progresso.Esconder();
        }
    } fim{*this, *progresso, FLigacoes};
    // CarregarRukAglutinacao
    progresso->IncProgressoTotal(0);
    FLigacoes.clear();
    {
        // The links are read in a transaction of their own, ended before the writing one begins.
        // They are copied to a list because the loop below deletes the very rows they come from.
        Transacao leitura(c, true);
        auto ds = c.ExecutarSQL(QStringLiteral("SELECT CODIGOAGLUTINACAO, CODIGOBEM FROM RUKAGLUTINACAO WHERE CODIGOBEMAGLUTINADO = :pCodigoBem "
                                               "ORDER BY CODIGOBEM"),
                                {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)}});
        for (ds->First(); !ds->Eof(); ds->Next())
            FLigacoes.append({ds->Value(0).toLongLong(), ds->Value(1).toLongLong()});
        leitura.commit();
    }
    try {
        // The transaction lives inside the try, so on an exception it is destroyed, uncommitted,
        // before the handler writes its message.
        Transacao t(c);
        for (const Ligacao& l : FLigacoes) {
            progresso->IncProgressoTotal(0);
            c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKAGLUTINACAO WHERE CODIGOAGLUTINACAO = :pCodigo"),
                                {{QStringLiteral("pCodigo"), ValorGrande(l.codigo)}});
            // The source becomes active before its credits and charges are rebuilt by the two
            // calls that follow.
            c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 0, DATASITUACAO = NULL WHERE CODIGOBEM = :pCodigoBem"),
                                {{QStringLiteral("pCodigoBem"), ValorGrande(l.bem)}});
            AtualizarDaconBem(l.codigo, l.bem);
            // The source is charged again from the merge month.
            TnRukServicos::RegerarEncargos(l.bem, FDataAglutinacao);
        }
        // Waits until the loop has removed every link, so that no link names the asset when its
        // row goes.
        ExcluirRukBem(FCodigoBem);
        t.commit();
    } catch (const nException& e) {
        // Only nException is turned into a message; other exception types pass through. The return
        // keeps a failed run from reaching the refreshes and the success message.
        MsgErro(QStringLiteral("Problema ao cancelar aglutinação! Mensagem original: "), e);
        return;
    }
    progresso->IncProgressoTotal(0);
    AtualizarDM(QStringLiteral("TnRukDCRukBemParaAglutinacao"));
    AtualizarDM(QStringLiteral("TnRukDCRukBem"));
    AtualizarDM(QStringLiteral("TnRukDMRukBem"));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Cancelamento efetuado com sucesso"));
}

// Turns the yearly rate of the first fiscal configuration into months: 100 / rate is the number of
// years, rounded half to even, times 12, less 1 because the start month itself counts. A rate of
// 10 gives 10 * 12 - 1 = 119; a rate of 40 gives 2.5 years, rounded to 2, so 23. No configuration
// or a zero rate gives 0, which also keeps the division from being by zero.
int TnRukDPCancelarAglutinacaoBem::PegarIncrementeMesesDataFinalDaconPorDepreciacao(qint64 codigoBem) {
    const QList<TConfiguracaoFiscalBem> cfgs = TnRukRepositorioConfiguracao::ConfiguracoesFiscaisBem(codigoBem);
    if (cfgs.isEmpty() || cfgs.first().PercentualEncargo == 0)
        return 0;
    return int(RoundHalfEven(100.0 / cfgs.first().PercentualEncargo, 0)) * 12 - 1;
}

// The result is added to the start month, so it is one less than the months covered: type 2 covers
// 12, type 3 covers 24, type 4 covers 48 and type 8 covers 6. Type 6 depends on the asset's rate,
// and a type not listed ends in its start month.
int TnRukDPCancelarAglutinacaoBem::PegarIncrementoMesesDataFinalDacon(int tipo, qint64 codigoBem) {
    switch (tipo) {
    case 2: return 11;
    case 3: return 23;
    case 4: return 47;
    case 8: return 5;
    case 6: return PegarIncrementeMesesDataFinalDaconPorDepreciacao(codigoBem);
    default: return 0;
    }
}

// The ends kept by the merge come back as they were; a merge that kept none (made before the ends
// were kept) gives each rule the end of its own type from its own start.
void TnRukDPCancelarAglutinacaoBem::AtualizarDaconBem(qint64 codigoAglutinacao, qint64 codigoBem) {
    Connection& c = conexao();
    // Rules of credit type 1 are left out by the query, so their final dates are not touched.
    const SqlParams pBem{{QStringLiteral("pCODIGOBEM"), ValorGrande(codigoBem)}, {QStringLiteral("pTIPODACONCREDITO"), 1}};
    auto regras = c.ExecutarSQL(QStringLiteral("SELECT SEQ, DATAINICIAL, TIPODACONCREDITO FROM RUKCFGDACON WHERE CODIGOBEM = :pCODIGOBEM "
                                               "AND TIPODACONCREDITO <> :pTIPODACONCREDITO ORDER BY SEQ"),
                                pBem);
    // With no rule to restore, the ends kept for this link are dropped and the credits are left
    // alone.
    if (regras->RecordCount() == 0) {
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKAGLUTINACAOCFGDACON WHERE CODIGOAGLUTINACAO = :pCodigo"),
                            {{QStringLiteral("pCodigo"), ValorGrande(codigoAglutinacao)}});
        return;
    }
    auto guardados = c.ExecutarSQL(QStringLiteral("SELECT SEQ, DATAFINAL FROM RUKAGLUTINACAOCFGDACON WHERE CODIGOAGLUTINACAO = :pCodigo"),
                                   {{QStringLiteral("pCodigo"), ValorGrande(codigoAglutinacao)}});
    // Maps a rule's SEQ to its kept end. A kept null is a real value, a rule that had no end,
    // which is why the loop tests with contains and not for null.
    QHash<int, QVariant> fins;
    for (guardados->First(); !guardados->Eof(); guardados->Next())
        fins.insert(guardados->Value(0).toInt(), guardados->Value(1));
    for (regras->First(); !regras->Eof(); regras->Next()) {
        const int seq = regras->Value(0).toInt();
        QVariant fim;
        if (fins.contains(seq)) {
            fim = fins.value(seq);
        } else {
            const QDate inicio = regras->Value(1).toDate();
            // Without a kept end or a start date there is nothing to count from, so the rule keeps
            // the end it has.
            if (!inicio.isValid())
                continue;
            // A type 2 rule that starts on 15 March 2020 counts from 1 March, plus 11 months is 1
            // February 2021, and so ends on 28 February 2021.
            fim = FimDoMes(IncMes(InicioDoMes(inicio), PegarIncrementoMesesDataFinalDacon(regras->Value(2).toInt(), codigoBem)));
        }
        // A null end is bound as a null of date type, so the parameter keeps its type when the
        // column is cleared.
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGDACON SET DATAFINAL = :pFim WHERE CODIGOBEM = :pCodigoBem AND SEQ = :pSeq"),
                            {{QStringLiteral("pFim"), fim.isNull() ? QVariant(QMetaType::fromType<QDate>()) : fim},
                             {QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)},
                             {QStringLiteral("pSeq"), seq}});
    }
    if (!fins.isEmpty())
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKAGLUTINACAOCFGDACON WHERE CODIGOAGLUTINACAO = :pCodigo"),
                            {{QStringLiteral("pCodigo"), ValorGrande(codigoAglutinacao)}});
    // The credits are cleared and generated again only after the loop, so that they follow the
    // restored ends.
    TnRukServicosDACON::LimparCreditosDaconBem(codigoBem, QDate(), 0);
    TnRukServicosDACON::GerarCreditosDaconBem(codigoBem, QDate(), 0);
}

// With the asset go its own rows, so that nothing is left naming a missing asset; the purchase
// documents themselves stay (they are the sources').
void TnRukDPCancelarAglutinacaoBem::ExcluirRukBem(qint64 codigoBem) {
    Connection& c = conexao();
    const SqlParams p{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}};
    // These rows hang on a configuration, not on the asset, so they must go before RUKCFGBEM is
    // emptied; afterwards the subquery would find none of them. The table may be absent from a
    // database.
    if (c.tableExists(QStringLiteral("RUKCFGBEMUNIDADEPRODUZIDA")))
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCFGBEMUNIDADEPRODUZIDA WHERE CODIGOCFGBEM IN "
                                           "(SELECT CODIGOCFGBEM FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem)"),
                            p);
    // A table name cannot be a bound parameter, so it is put into the text, from this fixed list
    // only, while the asset code stays bound. Tables the database does not have are skipped, and
    // RUKBEM itself follows last.
    for (const char* tabela : {"RUKCREDITODACON", "RUKCFGDACON", "RUKENCCONTACONTABIL", "RUKCFGBEM", "RUKBEMCONTACONTABIL",
                               "RUKBEMDOCUMENTOFISCAL", "RUKBEMGRUPODETALHE"}) {
        const QString t = QString::fromLatin1(tabela);
        if (c.tableExists(t))
            c.ExecutarSQLDireto(QStringLiteral("DELETE FROM %1 WHERE CODIGOBEM = :pCodigoBem").arg(t), p);
    }
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKBEM WHERE CODIGOBEM = :pCodigoBem"), p);
}

static const nClassRegistrar<TnRukDPCancelarAglutinacaoBem> reg("TnRukDPCancelarAglutinacaoBem");
