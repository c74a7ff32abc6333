/*
 * Moves the location chart of the active company to new masks. Executar reads the current masks,
 * gathers the new ones that really differ, selects the classifications of those groups and asks
 * for confirmation. It then computes each new classification in memory and checks its levels and
 * its uniqueness before the first update. The rows and the stored masks are written in one
 * transaction, so the chart and its configuration change together or not at all.
 */
#include "structure/nRukDPAlterarClassifPlanoLocalFisico.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "db/Connection.h"
#include "dm/Classification.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"
#include "structure/nRukDMCfgLocalFisico.h"

#include <QHash>
#include <memory>

namespace {

// A level that is not a number reads as -1.
int valorNivel(const QString& nivel) {
    bool ok = false;
    const int v = nivel.toInt(&ok);
    return ok ? v : -1;
}

// Two classifications match when they have the same number of levels and each level has the same
// numeric value, whatever its zero padding: 1.02 matches 1.002, but 1.2 does not match 1.2.0. Two
// levels that are not numbers both read as -1 and so count as equal.
bool mesmosNiveis(const QString& velha, const QString& nova) {
    const QStringList a = StrToStrArray(velha, QStringLiteral("."));
    const QStringList b = StrToStrArray(nova, QStringLiteral("."));
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (valorNivel(a.at(i)) != valorNivel(b.at(i)))
            return false;
    return true;
}

const QString kQuebra = QStringLiteral("Alteração cancelada! Quebra na estrutura do plano de contas do Local Físico... Reformule as máscaras.");

}  // namespace

TnRukDPAlterarClassifPlanoLocalFisico::TnRukDPAlterarClassifPlanoLocalFisico(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Alterar Estrutura do Plano de Contas do Local Físico");
    // The company parameter is hidden from the user; Executar works with the company active in the
    // session.
    AddParamEmpresa(p, {}, nkxptHidden);
    for (int n = 1; n <= 9; ++n) {
        TnkxParamItem& m = p.Add(QStringLiteral("pNewMascGrupo%1").arg(n), QStringLiteral("Nova Máscara Grupo %1").arg(n));
        m.posicao = n;
    }
    DataModuleCreate();
}

void TnRukDPAlterarClassifPlanoLocalFisico::DataModuleCreate() {
    SetMsgExibir(true);
    // It writes: whatever transaction a run leaves open is undone.
    SetProcessoGravacao(true);
}

void TnRukDPAlterarClassifPlanoLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos,
                              {"15 Utilitários\\101 Local Físico", "Alterar Estrutura do Plano de Contas do Local Físico", 1, 0, true, true});
}

void TnRukDPAlterarClassifPlanoLocalFisico::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    const int empresa = sessao().codigoEmpresaAtiva();
    const SqlParams pEmpresa{{QStringLiteral("pCodigoEmpresa"), empresa}};
    const QVariant lidas = c.PegarValorCampo(QStringLiteral("CFGLOCALFISICO"), ColunasMascGrupo(),
                                             QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), pEmpresa);
    const QVariantList velhas = lidas.toList();
    // A null result, fewer than nine values or a blank first mask all stop the run. Past this
    // point velhas.at(n - 1) exists for each group n from 1 to 9.
    if (lidas.isNull() || velhas.size() < 9 || velhas.at(0).toString().trimmed().isEmpty())
        throw nException(QStringLiteral("Processo cancelado! Empresa selecionada não o utiliza Local Físico ou não está configurada."));

    // Indexed by the group number itself, so slot 0 stays empty. An empty slot means that the
    // group keeps its present mask.
    QString novas[10];
    // Starts with the company and gains one pattern for each changed group; pEmpresa stays as it
    // is for the statements that need the company alone.
    SqlParams pSelecao = pEmpresa;
    QStringList grupos;
    for (int n = 1; n <= 9; ++n) {
        const QString nova = Param(QStringLiteral("pNewMascGrupo%1").arg(n)).AsString().trimmed();
        if (nova.isEmpty())
            continue;
        if (nova.size() > 30)
            throw nException(QStringLiteral("A Nova Máscara Grupo %1 ultrapassou o limite de caracteres permitidos!\r\n"
                                            "Informe uma máscara com até trinta caracteres.")
                                 .arg(n));
        // Every group mask keeps the group digit as its first level, or the chart would leave its group.
        if (VerificarMascaraGrupo(nova) != ProblemaMascara::Nenhum)
            throw nException(QStringLiteral("Alteração cancelada! Formato da Nova Máscara Grupo %1 inválido.").arg(n));
        // Masks that differ only in letter case count as equal. The group is left out with a
        // warning, and the remaining groups are still processed.
        if (nova.compare(velhas.at(n - 1).toString(), Qt::CaseInsensitive) == 0) {
            Msg(TipoMsg::Aviso, QStringLiteral("Formato da Nova Máscara Grupo %1 igual ao formato da máscara que está sendo utilizada.\r\n"
                                               "As classificações que utilizam esta máscara não serão processadas.")
                                    .arg(n));
            continue;
        }
        novas[n] = nova;
        // A group owns the classifications that begin with its digit. For group 2 the condition
        // names the parameter pGrupo2, whose value is "2%"; only the parameter name enters the SQL
        // text.
        grupos << QStringLiteral("CLASSIFLOCALFISICO LIKE :pGrupo%1").arg(n);
        pSelecao.set(QStringLiteral("pGrupo%1").arg(n), QStringLiteral("%1%").arg(n));
    }
    // Blank and unchanged masks added no condition, so an empty list means there is nothing to
    // change; it would also leave the brackets in the query below empty.
    if (grupos.isEmpty())
        throw nException(QStringLiteral("Processo cancelado! Máscaras iguais ou não informadas."));

    const auto selecao = c.ExecutarSQL(QStringLiteral("SELECT CODIGOEMPRESA, CODIGOLOCALFISICO, CLASSIFLOCALFISICO FROM LOCALFISICO "
                                                      "WHERE CODIGOEMPRESA = :pCodigoEmpresa and (%1) ORDER BY CODIGOLOCALFISICO")
                                           .arg(grupos.join(QStringLiteral(" or "))),
                                       pSelecao);
    if (selecao->IsEmpty())
        return;
    // The answer is the position of the button: 0 is "Sim", and any other result ends the run
    // before anything is written.
    if (sessao().dialogs().nMessageDlg(
            QStringLiteral(
                "ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias de segurança da base de dados.\r\n"
                "Deseja realmente alterar a estrutura do plano de contas do Local Físico para o formato das novas máscaras?"),
            TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1)
        != 0)
        return;

    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->MostrarSimples();
    progresso->ConfigurarProgressoTotal(selecao->RecordCount(), QStringLiteral("Alterando estrutura do plano de contas do Local Físico..."));
    TempoInicio();
    int contador = 0;
    // Opened before the whole chart is read and committed only after the last write; an exception
    // on the way skips the commit.
    Transacao tx(c);
    try {
        // The whole chart of the company, so that a reshaped classification that meets another one is
        // refused before anything is written.
        QHash<QString, qint64> finais;
        const auto todas = c.ExecutarSQL(
            QStringLiteral("SELECT CODIGOLOCALFISICO, CLASSIFLOCALFISICO FROM LOCALFISICO WHERE CODIGOEMPRESA = :pCodigoEmpresa"), pEmpresa);
        for (todas->First(); !todas->Eof(); todas->Next())
            finais.insert(todas->Value(1).toString(), todas->Value(0).toLongLong());
        struct Mudanca {
            qint64 codigo;
            QString velha, nova;
        };
        std::vector<Mudanca> mudancas;
        mudancas.reserve(std::size_t(selecao->RecordCount()));
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const QString velha = selecao->Value(2).toString();
            const qint64 codigo = selecao->Value(1).toLongLong();
            // The group of the old classification picks the new mask. Groups without a new mask
            // were already kept out by the selection.
            const QString nova = FormatarClassificacao(novas[GrupoClassificacao(velha)], velha);
            // A mask may change how a level is written but not its value or the number of levels:
            // 1.2 turned into 1.02 passes, while 1.12 turned into 1.1.2 is refused.
            if (!mesmosNiveis(velha, nova))
                throw nException(QStringLiteral("Alteração cancelada! Incompatibilidade entre o nível da classificação velha %1 "
                                                "com o nível da classificação nova %2.")
                                     .arg(velha, nova));
            mudancas.push_back({codigo, velha, nova});
            ++contador;
            progresso->IncProgressoTotal();
        }
        // All old classifications leave the map before any new one enters. Otherwise a row whose
        // text stays the same would collide with itself, and a row could not take a text that
        // another row of this run gives up.
        for (const Mudanca& m : mudancas)
            finais.remove(m.velha);
        for (const Mudanca& m : mudancas) {
            // A hit is either a row outside the selection or an earlier row of this run: 1.1 and
            // 1.01 both have the levels 1 and 1, so a mask that writes them as 1.001 would make
            // them one.
            if (finais.contains(m.nova))
                throw nException(kQuebra);
            finais.insert(m.nova, m.codigo);
        }
        for (const Mudanca& m : mudancas) {
            // A row that already has the new shape needs no write.
            if (m.nova == m.velha)
                continue;
            try {
                c.ExecutarSQLDireto(
                    QStringLiteral("UPDATE LOCALFISICO SET CLASSIFLOCALFISICO = :pClassif "
                                   "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOLOCALFISICO = :pCodigo"),
                    {{QStringLiteral("pClassif"), m.nova}, {QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigo"), m.codigo}});
            } catch (const EDatabaseError& e) {
                // The database can still report a duplicate key that the check in memory did not
                // find; it then gives the same message. Other database errors are rethrown as they
                // came.
                if (ErroBanco(e) == EDatabaseError::ChaveDuplicada)
                    throw nException(kQuebra);
                throw;
            }
        }
        // The masks are stored last and in the same transaction, so the configuration does not
        // describe a shape that the classifications lack.
        for (int n = 1; n <= 9; ++n)
            if (!novas[n].isEmpty())
                c.UpDateValorCampo(QStringLiteral("CFGLOCALFISICO"), QStringLiteral("MASCGRUPO%1").arg(n), novas[n],
                                   QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), pEmpresa);
        tx.commit();
    } catch (const nException& e) {
        // Failures caught here, including the refusals thrown above, are given a common opening
        // sentence and keep their own message after it.
        throw nException(QStringLiteral("Não foi possível atualizar o banco de dados com as novas máscaras.\r\n") + e.message());
    }
    Msg(TipoMsg::Informacao, QStringLiteral("Foram alteradas %1 contas no plano de contas do Local Físico.").arg(contador));
    Msg(TipoMsg::Aviso, QStringLiteral("Tempo decorrido: ") + TempoFinal());
    Msg(TipoMsg::Sucesso, QStringLiteral("Operação concluída!"));
}

static const nClassRegistrar<TnRukDPAlterarClassifPlanoLocalFisico> reg("TnRukDPAlterarClassifPlanoLocalFisico");
