/*
 * Runs the ticked audits for one company and gathers their findings in result sets, one per audit.
 * The table in Auditorias drives the work: the constructor creates a result set and an opening
 * action for each entry, and Executar walks the same entries, builds the auditor and lets
 * GerarAuditoria fill the set. The findings are then copied to the message tree, and the sets are
 * registered with the parameters before the grid is configured. The sets outlive a run, so they
 * must be emptied before the next one.
 */
#include "movements/nRukDPAuditoriaPatrimonial.h"

#include "base/Auditoria.h"
#include "base/ConfiguracaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "menu/Action.h"
#include "movements/TabelaCtbComum.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

const QString kCodigoBem = QStringLiteral("CodigoBem");
const QString kCodigoEmpresa = QStringLiteral("CodigoEmpresa");
const QString kContaCtb = QStringLiteral("ContaCtb");
const QString kFlagTitulo = QStringLiteral("FlagTitulo");
const QString kDescricao = QStringLiteral("DescricaoAuditoria");
const QString kDataModule = QStringLiteral("DataModule");

// Audit 8 reports ledger accounts, the others report assets. This one test picks the key fields,
// the register to open and the fields passed to it, so that the three agree.
bool ehTabelaCtb(const TnRukDPAuditoriaPatrimonial::TInfoAuditoria& a) { return a.codigo == 8; }

}  // namespace

const QList<TnRukDPAuditoriaPatrimonial::TInfoAuditoria>& TnRukDPAuditoriaPatrimonial::Auditorias() {
    // The codes are repeated as text in the constructor's check list and default, and 2 and 3 are
    // tested in Executar, so a new or renumbered audit has to change there too. The data set name
    // is the key under which the set is later found.
    static const QList<TInfoAuditoria> a = {
        {2, "cdsCentroCusto", "Alocação Por Centro de Custo", "nActRukBemCentroCusto",
         &TnRukFactoryAuditoria::AuditorValoresAlocadosCentroCusto},
        {3, "cdsLocalFisico", "Alocação Por Local Físico", "nActRukBemLocalFisico", &TnRukFactoryAuditoria::AuditorValoresAlocadosLocalFisico},
        {5, "cdsSaldoAnterior", "Saldos Anteriores", "nActRukBemSaldoAnterior", &TnRukFactoryAuditoria::AuditorSaldoAnterior},
        {6, "cdsContasBem", "Contas Contábeis Débito Encargo no Bem", "nActRukBemContasBem", &TnRukFactoryAuditoria::AuditorContasPorBem},
        {7, "cdsDocFiscalCompra", "Documentos Fiscais Compra", "nActRukBemDocFiscalCompra",
         &TnRukFactoryAuditoria::AuditorDocumentosFiscaisCompra},
        {8, "cdsContasCtbEncargo", "Contas Contábeis dos Lançamentos", "nActRukTabelaCtbEncargo",
         &TnRukFactoryAuditoria::AuditorContasContabeisEncargo},
    };
    return a;
}

TnRukDPAuditoriaPatrimonial::TnRukDPAuditoriaPatrimonial(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Auditoria dos Dados Patrimoniais");
    TnkxParamItem& empresa = AddParamEmpresa(p, QStringLiteral("Empresa"));
    empresa.requerido = true;
    TnkxParamItem& auditoria = p.Add(QStringLiteral("pAuditoria"), QStringLiteral("Auditoria"));
    auditoria.controle = TnkxControle::CheckList;
    auditoria.nomeValor = QStringLiteral(
        "Verificar Alocação Por Centro de Custo=2;Verificar Alocação Por Local Físico=3;Verificar Saldos "
        "Anteriores=5;Verificar Contas Contábeis débito Encargo no Bem=6;Documentos Fiscais Compra=7;Verificar "
        "Contas Contábeis dos Lançamentos=8;");
    auditoria.requerido = true;
    // Every audit ticked until the person chooses.
    auditoria.padrao = QStringLiteral("2;3;5;6;7;8");
    // The session's company is set after the defaults, and only when there is one; with code 0 the
    // required company is left for the person to fill in.
    p.AplicarPadroes();
    if (sessao().codigoEmpresa() > 0)
        empresa.SetAsInteger(sessao().codigoEmpresa());
    DataModuleCreate();
}

TnRukDPAuditoriaPatrimonial::~TnRukDPAuditoriaPatrimonial() { DataModuleDestroy(); }

TnClientDataSet* TnRukDPAuditoriaPatrimonial::criarResultado(const TInfoAuditoria& info) {
    auto* ds = new TnClientDataSet;
    const QString nome = QString::fromLatin1(info.dataSet);
    ds->setObjectName(nome);
    TnFieldDefs& f = ds->FieldDefs();
    // The size 20 here and the 400 of the description are the lengths GerarAuditoria cuts its
    // texts to; change them together.
    f.Add(kDataModule, TnFieldType::String, 20);
    if (ehTabelaCtb(info)) {
        f.Add(kCodigoEmpresa, TnFieldType::SmallInt);
        f.Add(kContaCtb, TnFieldType::LargeInt);
    } else {
        f.Add(kCodigoBem, TnFieldType::LargeInt);
    }
    f.Add(kDescricao, TnFieldType::String, 400);
    f.Add(kFlagTitulo, TnFieldType::Integer);
    ds->CreateDataSet();
    ds->SetLogChanges(false);
    ds->FieldByName(kDataModule).SetDisplayLabel(QStringLiteral("Cadastro"));
    ds->FieldByName(kDescricao).SetDisplayLabel(QStringLiteral("Descrição da Auditoria"));
    for (const QString& oculto : {kCodigoBem, kCodigoEmpresa, kContaCtb, kFlagTitulo})
        if (TnField* campo = ds->FindField(oculto))
            campo->SetVisible(false);
    AddDataSet(ds, nome);
    // Stored in upper case because Resultado upper-cases the name it is given: cdsSaldoAnterior is
    // kept as CDSSALDOANTERIOR and found in any casing.
    m_resultados.insert(nome.toUpper(), ds);

    auto acoes = std::make_shared<TnActionList>();
    auto abrir = std::make_unique<TnActionAbrir>(QString::fromLatin1(info.acao), TnActionAbrir::Tipo::Cadastro,
                                                 ehTabelaCtb(info) ? QStringLiteral("TnRukDMRUKTABELACTB") : QStringLiteral("TnRukDMRUKBEM"));
    abrir->category = QStringLiteral("Actions Zelmor");
    abrir->caption = QStringLiteral("Abrir");
    abrir->hint = QStringLiteral("Abrir cadastro relacionado");
    abrir->imageIndex = 88;
    abrir->SetShortCut(16397);
    abrir->index = -1;
    abrir->SetCriarMenu(false);
    abrir->SetControlaDireito(false);
    abrir->dadosAdicionais = QStringLiteral("custom");
    abrir->registrarLog = true;
    abrir->modal = false;
    abrir->mestre = nome;
    abrir->modulo = 12;
    // An account is identified by company and account together, an asset by its code alone; these
    // are the key fields the set was created with.
    if (ehTabelaCtb(info))
        abrir->SetCampos(QStringLiteral("CodigoEmpresa;ContaCtb"), QStringLiteral("CodigoEmpresa;ContaCtb"));
    else
        abrir->SetCampos(kCodigoBem, kCodigoBem);
    acoes->Add(std::move(abrir));
    m_acoes.insert(nome.toUpper(), acoes);
    return ds;
}

void TnRukDPAuditoriaPatrimonial::DataModuleCreate() {
    SetMsgTreeExibir(true);
    for (const TInfoAuditoria& a : Auditorias())
        criarResultado(a);
    // This lookup goes straight to the hash, so the name must be in upper case; another casing
    // would yield a null pointer instead of the exception Resultado throws.
    nkxPowerParam()->AddDataSet(QStringLiteral("dataset"), m_resultados.value(QStringLiteral("CDSCENTROCUSTO")));
    // Outside the web variant the grid form opens the registers itself.
    if (!sessao().nDMPersonalizacao().EhCloud())
        for (const auto& acoes : std::as_const(m_acoes))
            acoes->clear();
}

void TnRukDPAuditoriaPatrimonial::DataModuleDestroy() {
    nkxPowerParam()->RemoveDataSet(QStringLiteral("dataset"));
    m_acoes.clear();
}

void TnRukDPAuditoriaPatrimonial::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Utilitários", "Auditoria dos Dados Patrimoniais", 108, true, true});
}

void TnRukDPAuditoriaPatrimonial::AntesConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::AntesConfigurar(form);
    auto* abrir = dynamic_cast<TnActionAbrir*>(acao());
    if (!abrir)
        return;
    // An exact item name wins; otherwise the name is tried with a leading p. Values that match no
    // item are ignored, so the caller may pass more than this process knows.
    for (const auto& [nome, valor] : std::as_const(abrir->valoresAbertura)) {
        TnkxParamItem* item = nkxPowerParam()->FindParam(nome);
        if (!item)
            item = nkxPowerParam()->FindParam(QStringLiteral("p") + nome);
        if (item)
            item->SetAsString(valor.toString());
    }
}

int TnRukDPAuditoriaPatrimonial::GetCodigoEmpresa() const { return Param(QStringLiteral("pCodigoEmpresa")).AsInteger(); }

TnClientDataSet& TnRukDPAuditoriaPatrimonial::Resultado(const QString& nome) const {
    TnClientDataSet* ds = m_resultados.value(nome.toUpper());
    if (!ds)
        throw nException(QStringLiteral("Resultado de auditoria desconhecido: %1").arg(nome));
    return *ds;
}

TnActionList& TnRukDPAuditoriaPatrimonial::AcoesResultado(const QString& nome) const {
    const auto it = m_acoes.constFind(nome.toUpper());
    if (it == m_acoes.cend())
        throw nException(QStringLiteral("Resultado de auditoria desconhecido: %1").arg(nome));
    return **it;
}

void TnRukDPAuditoriaPatrimonial::LimparResultados() {
    for (TnClientDataSet* ds : std::as_const(m_resultados))
        ds->EmptyDataSet();
}

bool TnRukDPAuditoriaPatrimonial::PossuiProblemas() const {
    // A title row would count as well, but GerarAuditoria writes one only along with findings, so
    // a row in a set means a problem.
    for (const TnClientDataSet* ds : m_resultados)
        if (!ds->IsEmpty())
            return true;
    return false;
}

TnRukDPAuditoriaPatrimonial* TnRukDPAuditoriaPatrimonial::InstanciaContabilizacao() {
    return qobject_cast<TnRukDPAuditoriaPatrimonial*>(
        CriarDM(QStringLiteral("TnRukDPAuditoriaPatrimonial"), nullptr, QStringLiteral("Contabilizacao")));
}

void TnRukDPAuditoriaPatrimonial::GerarAuditoria(IAuditor& auditor, TnClientDataSet& resultado) {
    resultado.DisableControls();
    try {
        // The auditor runs before any row is added, so a failure inside it leaves the set's rows
        // as they were. Rows are appended to what is there: emptying the set is the caller's job.
        const QList<IItemAuditoriaPtr> itens = auditor.Auditar();
        if (!itens.isEmpty()) {
            TnField& flagTitulo = resultado.FieldByName(kFlagTitulo);
            TnField& descricao = resultado.FieldByName(kDescricao);
            TnField& dataModule = resultado.FieldByName(kDataModule);
            resultado.Append();
            flagTitulo.SetAsInteger(1);
            descricao.SetAsString(auditor.Descricao().left(400));
            resultado.Post();
            for (const IItemAuditoriaPtr& item : itens) {
                resultado.Append();
                dataModule.SetAsString(item->NomeCadastro().left(20));
                descricao.SetAsString(item->Descricao().left(400));
                flagTitulo.SetAsInteger(2);
                // Each key is stored in the field of its name, so an auditor may only return key
                // names that criarResultado created for its set.
                for (const auto& [campo, valor] : item->Chaves())
                    resultado.FieldByName(campo).SetAsVariant(valor);
                resultado.Post();
            }
        }
    } catch (...) {
        // Only the half-filled row is dropped; rows already posted stay. The controls are enabled
        // again before the exception goes on, or a bound grid would stay frozen.
        if (resultado.IsEditing())
            resultado.Cancel();
        resultado.First();
        resultado.EnableControls();
        throw;
    }
    resultado.First();
    resultado.EnableControls();
}

void TnRukDPAuditoriaPatrimonial::Executar() {
    TnDMPowerParam::Executar();
    QStringList escolhidas;
    // The choice arrives as text such as 2;3;5. Empty parts are dropped and blanks trimmed, since
    // the codes are compared as strings below.
    for (const QString& c : Param(QStringLiteral("pAuditoria")).AsString().split(u';', Qt::SkipEmptyParts))
        escolhidas << c.trimmed();
    const int empresa = GetCodigoEmpresa();
    ControleRuk().SetCodigoEmpresa(empresa);
    // Done for all sets, not just the chosen ones, so an audit left out this time does not show
    // the findings of the previous run.
    LimparResultados();
    for (const TInfoAuditoria& a : Auditorias()) {
        if (!escolhidas.contains(QString::number(a.codigo)))
            continue;
        const QString caption = QString::fromUtf8(a.caption);
        // A company that does not allocate by cost centre or physical location has nothing to
        // check there; the tree marks the audit as ignored, so it is not read as one that passed.
        if ((a.codigo == 2 && !TnRukServicos::AlocacaoUsaCentroCusto(empresa))
            || (a.codigo == 3 && !TnRukServicos::AlocacaoUsaLocalFisico(empresa))) {
            MsgTree(TipoMsg::Ignorado, QStringLiteral("%1: não verificada, a empresa não utiliza %2.")
                                           .arg(caption, a.codigo == 2 ? QStringLiteral("centro de custo") : QStringLiteral("local físico")));
            continue;
        }
        const std::unique_ptr<IAuditor> auditor = a.auditor(empresa);
        TnClientDataSet& ds = Resultado(QString::fromLatin1(a.dataSet));
        GerarAuditoria(*auditor, ds);
        // The job runner shows only the message tree: the findings go there too.
        if (ds.IsEmpty()) {
            MsgTree(TipoMsg::Sucesso, QStringLiteral("%1: nenhum problema encontrado.").arg(caption));
            continue;
        }
        // The title row is not a finding: three findings make four records, and 4 - 1 gives 3.
        TnMsgNode* no = MsgTree(TipoMsg::Aviso, QStringLiteral("%1: %2 problema(s) encontrado(s).").arg(caption).arg(ds.RecordCount() - 1));
        TnField& dFlagTitulo = ds.FieldByName(kFlagTitulo);
        TnField& dDescricao = ds.FieldByName(kDescricao);
        for (ds.First(); !ds.Eof(); ds.Next())
            if (dFlagTitulo.AsInteger() == 2)
                MsgTree(dDescricao.AsString(), no);
        ds.First();
    }
    TnkxPowerParam& p = *nkxPowerParam();
    // The names are removed before being added again, so running twice on one instance does not
    // register them twice. Sets of audits that did not run are added too, empty.
    for (const TInfoAuditoria& a : Auditorias())
        p.RemoveDataSet(QString::fromLatin1(a.dataSet));
    p.AddDataSet(QStringLiteral("nkxPowerParam"), &p);
    for (const TInfoAuditoria& a : Auditorias())
        p.AddDataSet(QString::fromLatin1(a.dataSet), &Resultado(QString::fromLatin1(a.dataSet)));
    p.ExecutarAction(QStringLiteral("actConfigurarCxGrid"));
}

static const nClassRegistrar<TnRukDPAuditoriaPatrimonial> reg("TnRukDPAuditoriaPatrimonial");
