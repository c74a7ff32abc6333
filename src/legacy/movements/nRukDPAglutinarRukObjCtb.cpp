/*
 * Gathers existing item rows in a list and replaces them with one new item, writing the old ones
 * off. ValidarDado checks the parameters and copies them into the F fields, which the list
 * handlers, the account query and the save then read, so it has to run before rows are added. Rows
 * typed in the grid and rows added by code pass through the same BeforePost and AfterPost
 * handlers, which settle the value, refuse items with charges and refresh the one-row summary.
 * actGravarExecute reads the item codes from the list, works out the amounts again from the
 * database and does its writes inside one transaction.
 */
#include "legacy/movements/nRukDPAglutinarRukObjCtb.h"

#include "base/ControleUsuario.h"
#include "base/RukServicosObjCtb.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "forms/FormModels.h"
#include "db/Connection.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/EncargoAteData.h"
#include "legacy/movements/MovimentosComum.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

#include <cmath>
#include <memory>

using namespace MovimentosComum;

namespace {
const QString kCaption = QStringLiteral("Aglutinar Item");
// Serves as index, Locate key and source of the codes to merge, so the list must keep this field
// under this name.
const QString kItem = QStringLiteral("CodigoPatrimonioObjCtb");
const QString kValor = QStringLiteral("ValorPatrimonio");
}  // namespace

// Builds the parameters first, then the two datasets with their handlers, and ends with
// CalcularResumo so that the summary has its row from the start.
TnRukDPAglutinarRukObjCtb::TnRukDPAglutinarRukObjCtb(QObject* owner) : TnDMPowerParamTab(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = kCaption;
    int posicao = 0;
    // Positions follow the order of the calls: the company takes 0, the establishment 1, the merge
    // date 2. Moving a call moves the parameter on the screen. The reference returned lets a
    // caller set the control as well.
    auto item = [&p, &posicao](const char* alias, const QString& caption, const char* dicionario, bool requerido) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), caption);
        i.dicionario = QString::fromLatin1(dicionario);
        i.requerido = requerido;
        i.posicao = posicao++;
        return i;
    };
    AddParamEmpresa(p).posicao = posicao++;
    item("pCodigoEstab", {}, "CODIGOESTAB", false);
    item("pDataLctoRuk", QStringLiteral("Data da Aglutinação"), "DICDATA", true).controle = TnkxControle::Data;
    item("pContaCtb", {}, "CONTACTB", true);
    item("pCodigoCentroCusto", {}, "CODIGOCENTROCUSTO", true);
    item("pCodigoLocalFisico", {}, "CODIGOLOCALFISICO", true);
    item("pCodigoPessoa", QStringLiteral("Fornecedor"), "", false);
    item("pNumeroNF", QStringLiteral("Número NF"), "DICNUMERICO", false);
    TnkxParamItem& dacon = item("pDACONCredito", QStringLiteral("DACON"), "", true);
    dacon.controle = TnkxControle::ComboBox;
    // Each entry is a text and its stored value, so choosing "24 Meses" gives 3. LerParametros
    // reads that value as an integer and falls back to 1, the same value as the default here.
    dacon.nomeValor = QStringLiteral("Não Utiliza=1;12 Meses=2;24 Meses=3;48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6");
    dacon.padrao = QStringLiteral("1");
    dacon.SetAsString(dacon.padrao);
    item("pNumeroChap", QStringLiteral("Número da Chapeira"), "DICNUMERICO", false);
    item("pDataGarantia", QStringLiteral("Data da Garantia"), "DICDATA", true).controle = TnkxControle::Data;
    item("pDescricao", QStringLiteral("Descrição"), "DICMEMO", false).controle = TnkxControle::Memo;

    m_lista = CriarDataSet(QStringLiteral("nClientDataSet"), {{"CodigoEmpresa", TnFieldType::Integer, 0, nullptr, false},
                                                              {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, "Número Lançamento"},
                                                              {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"}});
    m_lista->SetIndexFieldNames(kItem);
    // The company comes from FCodigoEmpresa, which stays 0 until LerParametros has run.
    m_lista->AfterInsert = [this](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("CodigoEmpresa")).SetAsInteger(FCodigoEmpresa); };
    // Runs before a row is accepted, and a throw here keeps it out of the list. An empty value is
    // filled in. A typed one is rounded to two decimals and then compared: with 1500.00 available,
    // 1500.004 passes and 1499.99 is refused.
    m_lista->BeforePost = [this](TnClientDataSet& ds) {
        // The line takes the source's available value: a typed one that differs is refused.
        const qint64 codigo = std::llround(ds.FieldByName(kItem).AsFloat());
        const double disponivel = Disponivel(codigo);
        if (ds.FieldByName(kValor).IsNull())
            ds.FieldByName(kValor).SetAsFloat(disponivel);
        else if (RoundValor(ds.FieldByName(kValor).AsFloat(), 2) != disponivel)
            throw nException(QStringLiteral("O valor do item %1 deve ser o seu valor disponível (Total - Baixados) = ").arg(codigo)
                             + Valor(disponivel));
    };
    // ChecarEncargo may delete the row just posted and throw, in which case the CalcularResumo
    // below is skipped. The summary is still right, because the deletion runs AfterDelete, which
    // recalculates it.
    m_lista->AfterPost = [this](TnClientDataSet& ds) {
        SetTemAlteracao(true);
        ChecarEncargo(std::llround(ds.FieldByName(kItem).AsFloat()));
        CalcularResumo();
    };
    m_lista->AfterDelete = [this](TnClientDataSet&) {
        CalcularResumo();
        SetTemAlteracao(true);
    };
    AddDataSet(m_lista, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_lista);

    m_resumo = CriarDataSet(QStringLiteral("cdsResumo"),
                            {{"Quantidade", TnFieldType::Integer}, {"Somatorio", TnFieldType::Float, 0, "Somatório", true, "#,##0.00"}});
    // The summary is derived from the list and is never saved, so its changes need no log.
    m_resumo->SetLogChanges(false);
    AddDataSet(m_resumo, QStringLiteral("cdsResumo"));
    CriarTab(kCaption);
    // The grid stays editable because sources can be typed straight into it. The handlers above
    // check those rows exactly as they check the ones from IncluirItem.
    SetDBGridReadOnly(false);
    SetDBGridOrdenar(false);
    SetDBGridConfirmaExclusao(false);
    SetAutoSizeScrollParam(false);
    SetActionGravar(true);
    SetActionCancelar(true);
    SetPesquisa(true);
    SetProcessoGravacao(true);
    CalcularResumo();
}

void TnRukDPAglutinarRukObjCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPAglutinarRukObjCtb"), actions, handler, modulos,
                           QStringLiteral(R"(999 Antigo Patrimonial\02 Movimentos\06 Aglutinações\)"), kCaption, 1, true);
}

// The base class configures the form first. Without a form there is nowhere to put the buttons,
// and the method ends there.
void TnRukDPAglutinarRukObjCtb::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    if (!form)
        return;
    form->CriarToolButton(QStringLiteral("Deletar"), QStringLiteral("Deletar Item"), 6, QStringLiteral("Ctrl+Del"),
                          [this] { actDeletarObjeto(); });
    form->CriarToolButton(QStringLiteral("Adicionar itens de uma conta contábil"), QStringLiteral("Deletar Item"), 106, QStringLiteral("Ctrl+G"),
                          [this] { actAdicionarObjetos(); });
}

// A row still being edited is only cancelled, so removing a posted row that is under edit takes
// two calls: the first drops the edit, the second deletes the row.
void TnRukDPAglutinarRukObjCtb::actDeletarObjeto() {
    if (m_lista->IsEditing())
        m_lista->Cancel();
    else if (!m_lista->IsEmpty())
        m_lista->Delete();
    // Needed after Cancel, which does not go through AfterDelete.
    CalcularResumo();
}

// Lets the user pick one account and hands it to AdicionarItensDaConta. The query keeps to asset
// accounts that are not synthetic, the same two conditions ValidarDado sets for the account of the
// new item.
void TnRukDPAglutinarRukObjCtb::actAdicionarObjetos() {
    std::unique_ptr<TnClientDataSet> contas(new TnClientDataSet);
    contas->AbrirSQL(
        conexao(),
        QStringLiteral("select CONTACTB ,DESCRCONTA ,CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and CONTAIMOB = '1' "
                       "and TIPOCONTA <> '1' order by CLASSIFCONTA "),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
    contas->SetIndexFieldNames(QStringLiteral("CLASSIFCONTA;CONTACTB"));
    for (const auto& [campo, rotulo] :
         {std::pair{"CONTACTB", "Conta Ctb"}, std::pair{"DESCRCONTA", "Descrição"}, std::pair{"CLASSIFCONTA", "Classificação"}}) {
        TnField& f = contas->FieldByName(QString::fromLatin1(campo));
        f.SetDisplayLabel(QString::fromUtf8(rotulo));
        // The grid serves only for choosing a row, so its columns cannot be edited.
        f.SetReadOnly(true);
    }
    contas->First();
    // With no account to offer the dialog is not opened. Otherwise the row that is current when
    // the dialog is accepted is the choice, and cancelling adds nothing.
    if (contas->IsEmpty()
        || !sessao().dialogs().nDlgGrade(
            *contas, QStringLiteral("Escolha uma conta contábil para adicionar todos os itens dela na aglutinação:"), 600, 400))
        return;
    AdicionarItensDaConta(contas->FieldByName(QStringLiteral("CONTACTB")).AsVariant().toLongLong());
}

// Without a screen there is nobody to ask and the answer counts as yes, so callers running without
// one go straight on. With a screen only "Sim", at position 0 of the buttons, returns true.
bool TnRukDPAglutinarRukObjCtb::Perguntar(const QString& texto) {
    if (!TemTela())
        return true;
    return sessao().dialogs().nMessageDlg(texto, TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

// Copies the parameters into typed fields. Supplier, invoice and plate are left out: the save
// reads them itself, because they may be empty and an empty one has to stay null rather than
// become 0.
void TnRukDPAglutinarRukObjCtb::LerParametros() {
    // Text that is empty or does not read as an integer gives the fallback: an empty establishment
    // becomes 0, an empty DACON becomes 1.
    auto inteiro = [this](const char* alias, int padrao) {
        qint64 v = 0;
        return nConversao::paraInt64(Param(QString::fromLatin1(alias)).GetAsString().trimmed(), &v) ? int(v) : padrao;
    };
    FCodigoEmpresa = CodigoEmpresaParam(*nkxPowerParam());
    FCodigoEstab = inteiro("pCodigoEstab", 0);
    FDataLctoRuk = Param(QStringLiteral("pDataLctoRuk")).AsDate();
    FContaCtb = Param(QStringLiteral("pContaCtb")).AsFloat();
    FCodigoCentroCusto = inteiro("pCodigoCentroCusto", 0);
    FCodigoLocalFisico = inteiro("pCodigoLocalFisico", 0);
    FDacon = inteiro("pDACONCredito", 1);
    FDataGarantia = Param(QStringLiteral("pDataGarantia")).AsDate();
    FDescricao = Param(QStringLiteral("pDescricao")).GetAsString().trimmed();
}

// Throws at the first failure. EnParam carries the alias of the parameter at fault, while the user
// limit raises a plain nException. The F fields are filled midway, after the base validation, and
// the checks below that point depend on them.
void TnRukDPAglutinarRukObjCtb::ValidarDado() {
    // Cost centre and location are asked only where the company uses them.
    {
        const int empresa = CodigoEmpresaParam(*nkxPowerParam());
        // Read from the parameter and not from FCodigoEmpresa, which still holds the company of
        // the previous run at this point.
        const Configuracao cfg = Ler(empresa);
        for (const auto& [alias, usa] : {std::pair{QStringLiteral("pCodigoCentroCusto"), cfg.usaCentroCusto},
                                         std::pair{QStringLiteral("pCodigoLocalFisico"), cfg.usaLocalFisico}}) {
            // Has to happen before the base ValidarDado: both parameters were created as required,
            // and a company without cost centres or locations could not fill them in.
            Param(alias).SetHabilitado(usa);
            Param(alias).SetRequerido(usa);
        }
    }
    TnDMPowerParamTab::ValidarDado();
    LerParametros();
    const Configuracao cfg = Ler(FCodigoEmpresa);
    // Each end of the fiscal year is checked only when it is set, so a company with no end date
    // accepts any date from the start on. Both limits are themselves allowed.
    if ((cfg.inicioExercicio.isValid() && FDataLctoRuk < cfg.inicioExercicio) || (cfg.fimExercicio.isValid() && FDataLctoRuk > cfg.fimExercicio))
        throw EnParam(QStringLiteral("pDataLctoRuk"), QStringLiteral("Data de aglutinação fora do exercício social da empresa!"));
    // The call returns the text of the limit that was broken, and an empty text means the date is
    // allowed for this user. The merge date is passed as both ends of the period.
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataLctoRuk, FDataLctoRuk, false);
    if (!limite.isEmpty())
        throw nException(QStringLiteral("Data de aglutinação inválida pois este usuário é limitado no módulo Patrimônio.") + limite);
    Connection& c = conexao();
    const QVariantList conta = c.PegarValorCampo(
                                    QStringLiteral("PLANOESPEC"), QStringLiteral("CONTAIMOB,TIPOCONTA"),
                                    QStringLiteral("CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                    {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(std::llround(FContaCtb))}})
                                   .toList();
    // An account that is not found leaves the list empty, and value(0) is then null, so it is
    // refused here with the same message as an account that is not an asset account.
    if (conta.value(0).isNull() || conta.value(0).toInt() == 0)
        throw EnParam(QStringLiteral("pContaCtb"), QStringLiteral("A conta contábil deve ser uma conta patrimonial!"));
    if (conta.value(1).isNull() || conta.value(1).toInt() == 1)
        throw EnParam(QStringLiteral("pContaCtb"), QStringLiteral("A conta contábil não deve ser sintética!"));
    if (cfg.usaCentroCusto) {
        const QVariant t = c.PegarValorCampo(QStringLiteral("CENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO"),
                                             QStringLiteral("CODIGOEMPRESA = :pE and CODIGOCENTROCUSTO = :pC"),
                                             {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), FCodigoCentroCusto}});
        // Type 1 is a synthetic cost centre, which cannot receive an allocation. A code that does
        // not exist comes back null and is refused as well.
        if (t.isNull() || t.toString().trimmed() == QLatin1String("1"))
            throw EnParam(QStringLiteral("pCodigoCentroCusto"), QStringLiteral("O Centro de Custo não pode ser Sintético!"));
    }
    if (cfg.usaLocalFisico) {
        const QVariant t = c.PegarValorCampo(QStringLiteral("LOCALFISICO"), QStringLiteral("TIPOLOCALFISICO"),
                                             QStringLiteral("CODIGOEMPRESA = :pE and CODIGOLOCALFISICO = :pC"),
                                             {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), FCodigoLocalFisico}});
        // The same rule as for the cost centre, applied to the location.
        if (t.isNull() || t.toString().trimmed() == QLatin1String("1"))
            throw EnParam(QStringLiteral("pCodigoLocalFisico"), QStringLiteral("O Local Físico não pode ser Sintético!"));
    }
}

// Starts a new merge with an empty list and no pending changes. The save also ends with this call,
// so that sources already written off do not stay listed.
void TnRukDPAglutinarRukObjCtb::Executar() {
    TnDMPowerParamTab::Executar();
    if (!m_lista->IsEmpty())
        m_lista->EmptyDataSet();
    SetTemAlteracao(false);
    CalcularResumo();
}

void TnRukDPAglutinarRukObjCtb::actCancelarExecute() {
    // An open edit is dropped before the rows are emptied, so that it is not posted on the way.
    if (m_lista->IsEditing())
        m_lista->Cancel();
    m_lista->EmptyDataSet();
    CalcularResumo();
    SetTemAlteracao(false);
}

// Total less write-offs, read from the database at each call. The result drops once a source is
// written off, so the save must ask for it before that.
double TnRukDPAglutinarRukObjCtb::Disponivel(qint64 codigo) const { return ObjCtb::TotalMenosBaixados(conexao(), FCodigoEmpresa, codigo).valor; }

// Looks for any charge row of the item in this company. It deletes the current row without
// searching for codigo, so it may be called only while the row just posted is still the current
// one.
void TnRukDPAglutinarRukObjCtb::ChecarEncargo(qint64 codigo) {
    if (conexao().PegarTemRegistro(QStringLiteral("PATRIMONIOENCCTB"), QStringLiteral("CODIGOEMPRESA"),
                                   QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJCTB = :pI"),
                                   {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pI"), ValorGrande(codigo)}})) {
        m_lista->Delete();
        throw EnParam(QStringLiteral("pDataLctoRuk"),
                      QStringLiteral("Item possui encargos, portanto não pode ser aglutinado! Excluido da lista."));
    }
}

// Only the code is set, and BeforePost supplies the value. On failure the caller gets the
// exception and the list is left without the half-made row.
void TnRukDPAglutinarRukObjCtb::IncluirItem(qint64 codigo) {
    m_lista->Append();
    m_lista->FieldByName(kItem).SetAsFloat(double(codigo));
    try {
        m_lista->Post();
    } catch (...) {
        // A failure before the post leaves the row in edit, and it must be cancelled. After a
        // refusal by ChecarEncargo the row is already posted and deleted, and there is nothing to
        // cancel.
        if (m_lista->IsEditing())
            m_lista->Cancel();
        throw;
    }
}

// The query leaves out items with charges, so ChecarEncargo has no reason to stop the loop
// halfway. If IncluirItem does throw, the rows added before it remain in the list.
void TnRukDPAglutinarRukObjCtb::AdicionarItensDaConta(qint64 conta) {
    if (!Perguntar(QStringLiteral("Deseja realmente adicionar todos os itens da conta contábil %1?").arg(conta)))
        return;
    Connection& c = conexao();
    auto ds = c.ExecutarSQL(
        QStringLiteral("select CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB where CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = "
                       ":pContaCtb and DATALCTORUK <= :pDataTransf and CODIGOPATRIMONIOOBJCTB not in (select "
                       "CODIGOPATRIMONIOOBJCTB from PATRIMONIOENCCTB where CODIGOEMPRESA = :pCodigoEmpresa) order by "
                       "CODIGOPATRIMONIOOBJCTB "),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pContaCtb"), ValorGrande(conta)},
         {QStringLiteral("pDataTransf"), Data(FDataLctoRuk)}});
    for (; !ds->Eof(); ds->Next()) {
        const qint64 codigo = ds->Value(0).toLongLong();
        // An item already typed or added earlier is skipped, so running the same account twice
        // does not list it twice.
        if (m_lista->Locate(kItem, double(codigo)))
            continue;
        // Nothing is left to merge when the write-offs have used up the whole value.
        if (Disponivel(codigo) <= 0)
            continue;
        IncluirItem(codigo);
    }
    m_lista->First();
    CalcularResumo();
}

// Counts the rows, adds up their values and writes both to the single row of cdsResumo. The sum is
// rounded at each step, so that 0.10 plus 0.20 gives 0.30 without binary residue.
void TnRukDPAglutinarRukObjCtb::CalcularResumo() {
    double soma = 0;
    int linhas = 0;
    // The walk below moves the cursor, so the position is kept here and restored afterwards.
    // Without this the grid would jump at every post or deletion.
    const int atual = m_lista->RecNo();
    // Moving to the first row would leave the one being edited, so the walk is made only when no
    // edit is open.
    if (!m_lista->IsEditing()) {
        for (m_lista->First(); !m_lista->Eof(); m_lista->Next()) {
            ++linhas;
            soma = RoundValor(soma + m_lista->FieldByName(kValor).AsFloat(), 2);
        }
        if (atual > 0)
            m_lista->SetRecNo(atual);
    }
    // The first call creates the row and later calls edit it, which keeps the summary at one row.
    if (m_resumo->IsEmpty())
        m_resumo->Append();
    else
        m_resumo->Edit();
    m_resumo->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(linhas);
    m_resumo->FieldByName(QStringLiteral("Somatorio")).SetAsFloat(soma);
    m_resumo->Post();
}

// Creates the new item, then writes off the sources one by one and links them to it. The list only
// says which items take part: their values and charges are worked out again here.
void TnRukDPAglutinarRukObjCtb::actGravarExecute() {
    // Posting a pending row sends it through the handlers, so one they refuse stops the save
    // before the question is asked.
    if (m_lista->IsEditing())
        m_lista->Post();
    if (!Perguntar(QStringLiteral("Deseja realmente aglutinar estes patrimonios? Todos os patrimonios listados serão baixados completamente!")))
        return;
    Connection& c = conexao();
    // The codes are copied first, so the work below does not depend on the cursor of the list.
    std::vector<qint64> fontes;
    for (m_lista->First(); !m_lista->Eof(); m_lista->Next())
        fontes.push_back(std::llround(m_lista->FieldByName(kItem).AsFloat()));
    // Charges and write-offs stop the day before the new item begins. For a merge on 10 March, the
    // sources run to 9 March and the new item starts on the 10th.
    const QDate vespera = FDataLctoRuk.addDays(-1);
    qint64 novo = 0;
    try {
        // Supplier, invoice and plate must read as numbers before anything is written.
        const QVariant pessoa = InteiroOpcional(Param(QStringLiteral("pCodigoPessoa")));
        const QVariant nf = InteiroOpcional(Param(QStringLiteral("pNumeroNF")));
        const QVariant chapa = InteiroOpcional(Param(QStringLiteral("pNumeroChap")));
        // Declared inside the try block, so an exception from any later step leaves the scope
        // before commit is reached.
        Transacao t(c);
        // The write-off module is created by its registered name and owned by this pointer. baixa
        // only borrows it, and the same instance serves every source.
        std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPBaixarRukObjCtb")));
        auto* baixa = qobject_cast<TnDMPowerParam*>(dm.get());
        if (!baixa)
            throw nException(QStringLiteral("TnRukDPBaixarRukObjCtb não disponível."));
        if (!fontes.empty()) {
            // The new item is worth what its sources still carry, with their charges to the day before.
            double valor = 0, acumulado = 0;
            // Two sums are built. With sources of 1000.00 and 500.00, stored charges of 200.00 and
            // 100.00, and 15.50 and 0.00 calculated up to the day before, the item is worth
            // 1500.00 with 315.50 accumulated. This must come before the write-offs, which would
            // lower what Disponivel returns.
            for (qint64 f : fontes) {
                const double disponivel = Disponivel(f);
                valor = RoundValor(valor + disponivel, 2);
                const double acumFonte = c.PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("VALORENCARGOACUM"),
                                                           QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJCTB = :pI"),
                                                           {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pI"), ValorGrande(f)}})
                                             .toDouble();
                acumulado = RoundValor(
                    acumulado
                        + RoundValor(
                            acumFonte + EncargoAteData::Calcular(c, FCodigoEmpresa, f, vespera, disponivel, EncargoAteData::Corte::Baixa), 2),
                    2);
            }
            // Two codes are taken, each numbered within the company: one for the object and one
            // for its item row, which refers to the object.
            const qint64 objeto = c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJ"), QStringLiteral("CODIGOPATRIMONIOOBJ"),
                                                       QStringLiteral("CODIGOEMPRESA = :pE"), 0, 1, {{QStringLiteral("pE"), FCodigoEmpresa}});
            novo = c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                                        QStringLiteral("CODIGOEMPRESA = :pE"), 0, 1, {{QStringLiteral("pE"), FCodigoEmpresa}});
            // The object goes in first because the item row below carries its code. However many
            // sources there are, the result is a single unit with quantity 1.
            c.ExecutarSQLDireto(
                QStringLiteral("insert into PATRIMONIOOBJ (CODIGOEMPRESA ,CODIGOPATRIMONIOOBJ ,TIPOPATRIMONIO ,DATALCTORUK ,QUANTIDADE "
                               ",VALORPATRIMONIO ,DACONCREDITO ,NUMEROCHAP ,DATAGARANTIA ,DESCRPATRIMONIO) values(:pCODIGOEMPRESA "
                               ",:pCODIGOPATRIMONIOOBJ ,:pTIPOPATRIMONIO ,:pDATALCTORUK ,:pQUANTIDADE ,:pVALORPATRIMONIO ,:pDACONCREDITO "
                               ",:pNUMEROCHAP ,:pDATAGARANTIA ,:pDESCRPATRIMONIO) "),
                {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa},
                 {QStringLiteral("pCODIGOPATRIMONIOOBJ"), ValorGrande(objeto)},
                 {QStringLiteral("pTIPOPATRIMONIO"), 1},
                 {QStringLiteral("pDATALCTORUK"), Data(FDataLctoRuk)},
                 {QStringLiteral("pQUANTIDADE"), 1},
                 {QStringLiteral("pVALORPATRIMONIO"), valor},
                 {QStringLiteral("pDACONCREDITO"), FDacon},
                 {QStringLiteral("pNUMEROCHAP"), chapa.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(chapa.toString())},
                 {QStringLiteral("pDATAGARANTIA"), Data(FDataGarantia)},
                 {QStringLiteral("pDESCRPATRIMONIO"), FDescricao}});
            // The item number runs within company, establishment and account, unlike the two codes
            // above.
            const qint64 numeroItem = c.PegarProximoCodigo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("NUMEROITEM"),
                                                           QStringLiteral("CODIGOEMPRESA = :pE and CODIGOESTAB = :pS and CONTACTB = :pC"), 0, 1,
                                                           {{QStringLiteral("pE"), FCodigoEmpresa},
                                                            {QStringLiteral("pS"), FCodigoEstab},
                                                            {QStringLiteral("pC"), ValorGrande(std::llround(FContaCtb))}});
            // The accumulated charges of the sources move to the new item here, so its
            // depreciation history is not lost. The charge rate comes from the chosen account and
            // not from the sources.
            c.ExecutarSQLDireto(
                QStringLiteral(
                    "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,CODIGOPATRIMONIOOBJ ,CODIGOESTAB ,CONTACTB "
                    ",NUMEROITEM "
                    ",NUMEROADICAO ,DATALCTORUK ,CODIGOPESSOA ,NUMERONF ,QUANTIDADE ,VALORPATRIMONIO ,PERCENTENCARGO ,VALORENCARGOACUM "
                    ",CODIGOUSUARIO ,DATAHORAUSUARIO ,ORIGEMDADO ,BAIXADO ,TIPOENTRADA) values (:pCODIGOEMPRESA ,:pCODIGOPATRIMONIOOBJCTB "
                    ",:pCODIGOPATRIMONIOOBJ ,:pCODIGOESTAB ,:pCONTACTB ,:pNUMEROITEM ,:pNUMEROADICAO ,:pDATALCTORUK ,:pCODIGOPESSOA "
                    ",:pNUMERONF ,:pQUANTIDADE ,:pVALORPATRIMONIO ,:pPERCENTENCARGO ,:pVALORENCARGOACUM ,:pCODIGOUSUARIO "
                    ",:pDATAHORAUSUARIO ,:pORIGEMDADO ,:pBAIXADO ,:pTIPOENTRADA)"),
                {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa},
                 {QStringLiteral("pCODIGOPATRIMONIOOBJCTB"), ValorGrande(novo)},
                 {QStringLiteral("pCODIGOPATRIMONIOOBJ"), ValorGrande(objeto)},
                 {QStringLiteral("pCODIGOESTAB"), FCodigoEstab},
                 {QStringLiteral("pCONTACTB"), ValorGrande(std::llround(FContaCtb))},
                 {QStringLiteral("pNUMEROITEM"), ValorGrande(numeroItem)},
                 {QStringLiteral("pNUMEROADICAO"), 0},
                 {QStringLiteral("pDATALCTORUK"), Data(FDataLctoRuk)},
                 {QStringLiteral("pCODIGOPESSOA"), pessoa},
                 {QStringLiteral("pNUMERONF"), nf},
                 {QStringLiteral("pQUANTIDADE"), 1},
                 {QStringLiteral("pVALORPATRIMONIO"), valor},
                 {QStringLiteral("pPERCENTENCARGO"),
                  ControleContaCtb().AsFloat(FCodigoEmpresa, std::llround(FContaCtb), QStringLiteral("TaxaEncargo"))},
                 {QStringLiteral("pVALORENCARGOACUM"), acumulado},
                 {QStringLiteral("pCODIGOUSUARIO"), c.codigoUsuario()},
                 {QStringLiteral("pDATAHORAUSUARIO"), QDateTime::currentDateTime()},
                 {QStringLiteral("pORIGEMDADO"), 1},
                 {QStringLiteral("pBAIXADO"), QStringLiteral("0")},
                 {QStringLiteral("pTIPOENTRADA"), 4}});
            // The new item goes whole, quantity 1 and full value, to one cost centre and one
            // location, each only where the company uses it. The second argument tells them apart:
            // 2 for the cost centre, 1 for the location.
            const Configuracao cfg = Ler(FCodigoEmpresa);
            const NovaAlocacao a{FCodigoEmpresa, novo, FDataLctoRuk, pessoa, nf, 1, valor};
            if (cfg.usaCentroCusto)
                InserirAlocacao(c, 2, a, FCodigoCentroCusto, 1, valor);
            if (cfg.usaLocalFisico)
                InserirAlocacao(c, 1, a, FCodigoLocalFisico, 1, valor);
        }
        // Every parameter is set again on each pass because the instance is reused. The link row
        // is inserted only after the write-off has run, so a source whose write-off throws is
        // never linked.
        for (qint64 f : fontes) {
            baixa->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::number(FCodigoEmpresa));
            baixa->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsString(QString::number(f));
            baixa->Param(QStringLiteral("pTipoBaixa")).SetAsString(QStringLiteral("6"));
            baixa->Param(QStringLiteral("pDataBaixa")).SetAsDate(vespera);
            baixa->Param(QStringLiteral("pSumariaBaixa")).SetAsString(QStringLiteral("Baixa realizada por aglutinação."));
            baixa->Executar();
            c.ExecutarSQLDireto(
                QStringLiteral("insert into PATRIMONIOOBJGRUPO (CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,CODIGOPATRIMONIOOBJCTBORI) "
                               "values(:pCODIGOEMPRESA ,:pCODIGOPATRIMONIOOBJCTB ,:pCODIGOPATRIMONIOOBJCTBORI)"),
                {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa},
                 {QStringLiteral("pCODIGOPATRIMONIOOBJCTB"), ValorGrande(novo)},
                 {QStringLiteral("pCODIGOPATRIMONIOOBJCTBORI"), ValorGrande(f)}});
        }
        t.commit();
    } catch (const nException& e) {
        // This call has to throw. If it returned, control would go on to the success message
        // below.
        RelancarComPrefixo(e);
    }
    // Set only after the commit, so a failed save leaves the code of the previous merge in place.
    FCodigoNovo = novo;
    Executar();
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Aglutinação efetuada com sucesso! Item criado: %1").arg(novo));
    // Asks the item, cost centre and location modules to refresh for this company, since the merge
    // has changed the rows they show.
    for (const char* classe : {"TnRukDMPatrimonioObjCtb", "TnRukDCPatrimonioObjCtb", "TnRukDMPatrimonioObjCCusto", "TnRukDCPatrimonioObjCCusto",
                               "TnRukDMPatrimonioObjLFisico", "TnRukDCPatrimonioObjLFisico"})
        AtualizarDM(QString::fromLatin1(classe), {}, FCodigoEmpresa);
}

// Registers the class by name during static initialisation, so that it can be created from its
// name, as the save does with the write-off module.
static const nClassRegistrar<TnRukDPAglutinarRukObjCtb> reg("TnRukDPAglutinarRukObjCtb");
