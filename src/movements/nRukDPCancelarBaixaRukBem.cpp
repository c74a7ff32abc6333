/*
 * Cancels one write-off operation of an asset. ValidarDado ties the operation to the asset and the
 * asset to the company, then refuses if computed periods, later movements or postings stand in the
 * way. Executar passes the two codes to TnRukServicosBaixa inside one transaction and reports the
 * outcome in the message tree. Each phase reads the codes from the parameters itself, so nothing
 * but the parameters links them.
 */
#include "movements/nRukDPCancelarBaixaRukBem.h"

#include "base/ControleApuracao.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "base/RukServicosBaixa.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "movements/TabelaCtbComum.h"
#include "process/Dialogos.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPCancelarBaixaRukBem::TnRukDPCancelarBaixaRukBem(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Cancelar Baixa Bem");
    AddParamEmpresa(p);
    TnkxParamItem& bem = p.Add(QStringLiteral("pCodigoBem"), QStringLiteral("Chave do Laçamento"));
    bem.dicionario = QStringLiteral("CODIGOBEM");
    bem.requerido = true;
    TnkxParamItem& baixa = p.Add(QStringLiteral("pCodigoControleBaixa"), QStringLiteral("Baixa"));
    baixa.dicionario = QStringLiteral("CODIGOCONTROLEBAIXA");
    baixa.requerido = true;
    DataModuleCreate();
}

void TnRukDPCancelarBaixaRukBem::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPCancelarBaixaRukBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"01 Movimentos\\07 Baixas\\", "Cancelar Baixa", 20, true, true});
}

// A blank or non-numeric text becomes 0 here instead of raising an error; the two readers below
// work the same way.
qint64 TnRukDPCancelarBaixaRukBem::CodigoBem() const { return StrToInt64Def(Param(QStringLiteral("pCodigoBem")).AsString().trimmed(), 0); }
qint64 TnRukDPCancelarBaixaRukBem::CodigoControleBaixa() const {
    return StrToInt64Def(Param(QStringLiteral("pCodigoControleBaixa")).AsString().trimmed(), 0);
}
int TnRukDPCancelarBaixaRukBem::CodigoEmpresa() const {
    return int(StrToInt64Def(Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed(), 0));
}

void TnRukDPCancelarBaixaRukBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    Connection& c = conexao();
    FDataBaixa = QDate();
    const qint64 bem = Param(QStringLiteral("pCodigoBem")).AsInt64OuErro();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(bem, empresa);

    const qint64 operacao = CodigoControleBaixa();
    // A write-off row names an account row and not the asset, so the join is what proves that the
    // operation belongs to this asset. An operation of another asset gives no row and is refused.
    auto baixa = c.ExecutarSQL(
        QStringLiteral("SELECT W.DATABAIXA FROM RUKBAIXABEMCONTACONTABIL W JOIN RUKBEMCONTACONTABIL A "
                       "ON A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL "
                       "WHERE W.CODIGOCONTROLEBAIXA = :pCodigoControleBaixa AND A.CODIGOBEM = :pCodigoBem "
                       "ORDER BY W.CODIGOBAIXABEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoControleBaixa"), ValorGrande(operacao)}, {QStringLiteral("pCodigoBem"), ValorGrande(bem)}});
    if (baixa->IsEmpty())
        throw nException(QStringLiteral("O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!"));
    baixa->First();
    // An operation may have several rows; the one with the lowest code supplies the date.
    FDataBaixa = baixa->Value(0).toDate();

    if (ControleApuracao().CarregarPosterior(empresa, FDataBaixa))
        throw nException(QStringLiteral("Não é possível cancelar a baixa pois existem períodos apurados após a data da mesma!"));

    // Reads the date again from the operation alone, without the join to the asset. This date
    // serves the movement and posting checks, while FDataBaixa served the check of computed
    // periods.
    auto primeira = c.ExecutarSQL(
        QStringLiteral("SELECT DATABAIXA FROM RUKBAIXABEMCONTACONTABIL WHERE CODIGOCONTROLEBAIXA = :pCodigoControleBaixa "
                       "ORDER BY CODIGOBAIXABEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoControleBaixa"), ValorGrande(operacao)}});
    primeira->First();
    const QDate data = primeira->Eof() ? QDate() : primeira->Value(0).toDate();
    // A later movement does not block the operation if it is the last write-off of its day.
    // Write-offs made on the same day can therefore be undone from the last back to the first.
    if (TnRukServicos::PossuiMovimentoAposData(bem, data) && !TnRukServicos::EhUltimaBaixaDoDia(operacao))
        throw nException(QStringLiteral("Não é possivel cancelar a baixa pois o bem possui movimentação após a mesma."));

    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa);
    // Descending order puts the account row with the highest code first, and its establishment is
    // the one checked for postings. An asset without account rows gives 0.
    auto ultima = c.ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem "
                                               "ORDER BY CODIGOBEMCONTACONTABIL DESC"),
                                {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}});
    ultima->First();
    const int estab = ultima->Eof() ? 0 : ultima->Value(0).toInt();
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, data))
        throw nException(QStringLiteral("Não é possível cancelar baixar o bem pois existem períodos contabilizados após a data da baixa!"));
}

void TnRukDPCancelarBaixaRukBem::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    try {
        Transacao t(c);
        TnRukServicosBaixa::CancelarBaixa(CodigoBem(), CodigoControleBaixa());
        // The refresh comes before the commit, so an nException raised by it also leaves the
        // cancellation uncommitted.
        CriarDM(QStringLiteral("TnRukDCRUKCONTROLEBAIXA"))->Refresh();
        t.commit();
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Baixa cancelada com sucesso!"));
    } catch (const nException& e) {
        // The failure ends here as a message and is not raised again, so the method goes on to the
        // line after the handler.
        MsgErro(QStringLiteral("Erro ao cancelar a baixa: "), e);
    }
    // Stands outside the try and so runs after a success and after a reported failure alike.
    AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
}

// Registers the class under this text, so a caller that creates the process by name must use the
// same spelling.
static const nClassRegistrar<TnRukDPCancelarBaixaRukBem> reg("TnRukDPCancelarBaixaRukBem");
