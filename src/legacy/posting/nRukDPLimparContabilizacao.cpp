/*
 * Deletes older-model accounting entries for a company's chosen establishments over a range of
 * months. ValidarDado turns the two months into FDataInicial and FDataFinal and refuses a bad
 * choice of origins, so it has to run before Executar, which reads those dates. MontarFiltroOrigem
 * translates the ticked origins into letters for both methods. Executar then asks for confirmation
 * and calls LimparLancamentosModeloAntigo for each establishment that passes its checks, all
 * inside one transaction.
 */
#include "legacy/posting/nRukDPLimparContabilizacao.h"

#include "base/ControleUsuario.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/posting/nRukDPContabilizacao.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"
#include "suite/ListaEmpresaEstab.h"

TnRukDPLimparContabilizacao::TnRukDPLimparContabilizacao(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Limpar Contabilização dos Encargos");
    TnkxParamItem& empresa = p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa"));
    empresa.posicao = 0;
    TnkxParamItem& inicial = p.Add(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial"));
    inicial.dicionario = QStringLiteral("DICDATAMESANO");
    inicial.requerido = true;
    inicial.posicao = 1;
    TnkxParamItem& final_ = p.Add(QStringLiteral("pCompetFinal"), QStringLiteral("Competência Final"));
    final_.dicionario = QStringLiteral("DICDATAMESANO");
    final_.requerido = true;
    final_.posicao = 2;
    TnkxParamItem& excluir = p.Add(QStringLiteral("pExcluir"), QStringLiteral("Limpar"));
    excluir.controle = TnkxControle::CheckList;
    // The part after each equals sign is the value MontarFiltroOrigem receives, so a letter added
    // here must be accepted there as well. B is not offered, since the method adds it by itself.
    excluir.nomeValor = QStringLiteral("Reavaliações=R;Encargos=E;Vendas=V;Perdas=P;");
    excluir.requerido = true;
    excluir.posicao = 5;
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    estab.requerido = true;
    estab.posicao = 6;
    SetProcessoGravacao(true);
}

void TnRukDPLimparContabilizacao::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPLimparContabilizacao"), actions, handler, modulos,
                           QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\20 Contabilização\\"), QStringLiteral("Limpar"), 2, true);
}

void TnRukDPLimparContabilizacao::DepoisConfigurar(TnFrmVisual* form) {
    SetMsgExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
}

// "R;V;" gives RVB. "V;P" gives VBP: V brings B with it, and P then finds B already there.
// Repeated letters are dropped, lower case is accepted, and an empty text returns an empty string,
// which callers must refuse.
QString TnRukDPLimparContabilizacao::MontarFiltroOrigem(const QString& excluir) {
    QString letras;
    for (const QString& parte : excluir.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString l = parte.trimmed().toUpper();
        if (l.isEmpty())
            continue;
        // The length is tested as well because contains looks for a substring: "RE" lies inside
        // "REVP" and would otherwise pass as one origin.
        if (l.size() != 1 || !QStringLiteral("REVP").contains(l))
            throw nException(
                QStringLiteral("Origem inválida para limpeza: \"%1\". Informe Reavaliações, Encargos, Vendas ou Perdas.").arg(parte.trimmed()));
        if (!letras.contains(l))
            letras += l;
        // The charge write-offs go with their sales and losses.
        if ((l == u"V" || l == u"P") && !letras.contains(QLatin1Char('B')))
            letras += QLatin1Char('B');
    }
    return letras;
}

void TnRukDPLimparContabilizacao::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FDataInicial = Param(QStringLiteral("pCompetInicial")).AsDate();
    const QDate fim = Param(QStringLiteral("pCompetFinal")).AsDate();
    // The end is stretched to the last day of its month, so 03/2024 reaches 31/03/2024 and an
    // equal first and last month is a valid range. An invalid date stays invalid and skips the
    // comparison below.
    FDataFinal = fim.isValid() ? FimDoMes(fim) : QDate();
    if (FDataInicial.isValid() && FDataFinal.isValid() && FDataInicial > FDataFinal)
        throw EnParam(Param(QStringLiteral("pCompetInicial")),
                      QStringLiteral("Competência inicial não pode ser maior que a competência final!"));
    // An empty choice would delete every origin: refused, never read as "all".
    try {
        if (MontarFiltroOrigem(Param(QStringLiteral("pExcluir")).AsString()).isEmpty())
            throw EnParam(Param(QStringLiteral("pExcluir")), QStringLiteral("Informe ao menos uma origem a limpar."));
    } catch (const EnParam&) {
        // The EnParam raised just above already names its parameter and passes unchanged. The next
        // handler turns the plain exception of MontarFiltroOrigem into one tied to pExcluir.
        throw;
    } catch (const nException& e) {
        throw EnParam(Param(QStringLiteral("pExcluir")), e.message());
    }
}

void TnRukDPLimparContabilizacao::Executar() {
    TnDMPowerParam::Executar();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    const QString letras = MontarFiltroOrigem(Param(QStringLiteral("pExcluir")).AsString());
    // Tested again at the point of use, so an empty set of letters cannot reach the deletion even
    // if ValidarDado did not run.
    if (letras.isEmpty())
        throw nException(QStringLiteral("Informe ao menos uma origem a limpar."));
    // The answer is the index of the button: 0 is "Sim", and any other value ends the run before
    // anything is deleted.
    if (sessao().dialogs().nMessageDlg(
            QStringLiteral("ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias de "
                           "segurança da base de dados.\r\nDeseja realmente efetuar a limpeza da contabilização para "
                           "estas empresas/filiais?"),
            TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1)
        != 0) {
        MsgTree(TipoMsg::Erro, QStringLiteral("Processo cancelado pelo usuário."));
        return;
    }
    Connection& c = conexao();
    std::unique_ptr<TnClientDataSet> lista = CriarListaEmpresaEstab(c, QString::number(empresa),
                                                                    Param(QStringLiteral("pCodigoEstab")).AsString());
    TempoInicio();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (lista->IsEmpty()) {
        MsgTree(TipoMsg::Aviso, QStringLiteral("Nenhuma Empresa/Filial encontrada."));
        return;
    }
    try {
        // One transaction spans all establishments. If the third of three raises an nException,
        // the commit is not reached for the first two either; an establishment skipped by a check
        // below does not hold back the rest.
        Transacao t(c);
        progresso->SetEhCircular(true);
        progresso->MostrarSimples();
        progresso->SetTextoTotal(QStringLiteral("Limpando contabilização..."));
        // The field is fetched once and read again on each row, as its value follows the current
        // record.
        TnField& lCodigoestab = lista->FieldByName(QStringLiteral("CODIGOESTAB"));
        for (lista->First(); !lista->Eof(); lista->Next()) {
            const int estab = lCodigoestab.AsInteger();
            MsgTree(TipoMsg::Informacao, CriarTextoItemEstab(*lista, true));
            if (!ControleEstab().AsBoolean(empresa, estab, QStringLiteral("UsaContabilidade"))) {
                MsgTree(TipoMsg::Erro,
                        QStringLiteral("O módulo da contabilidade não está disponível ou esta filial não utiliza Contabilização."));
                // Skips only this establishment; its message stays in the tree and the loop goes
                // on.
                continue;
            }
            const QString limite = ControleUsuario().VerificarLimiteUsuarioCtb(empresa, estab, FDataInicial, FDataFinal, false);
            if (!limite.isEmpty()) {
                // The last character of the returned text is cut so that the sentence can continue
                // with the module's name. The test above guarantees there is a character to cut.
                MsgTree(TipoMsg::Erro, limite.left(limite.size() - 1) + QStringLiteral(" no módulo da Contabilidade."));
                continue;
            }
            // The dates are the ones ValidarDado stored, and letras may hold the added B.
            const int n = LimparLancamentosModeloAntigo(empresa, estab, FDataInicial, FDataFinal, letras);
            MsgTree(TipoMsg::Informacao, QStringLiteral("Excluídos %1 lançamentos contábeis.").arg(n));
        }
        t.commit();
    } catch (const nException& e) {
        MsgErro(QStringLiteral("Limpeza cancelada! Não foi possível excluir os lançamentos contábeis no banco de dados (Tabela: LCTOCTB).\r\n"),
                e);
        return;
    }
    // Reached only after the commit, since the handler above returns.
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Limpeza concluída."));
    MsgTree(TipoMsg::Aviso, QStringLiteral("Tempo decorrido: ") + TempoFinal());
}

static const nClassRegistrar<TnRukDPLimparContabilizacao> reg("TnRukDPLimparContabilizacao");
