/*
 * Defines the editing and query modules for the PLANOESPEC chart of accounts. Both constructors
 * draw on kSql and definirCampos, while the editing module also hands its base class the mask
 * table, column names and messages, and refreshes ControleContaCtb() through Alterou. The query
 * module can also serve as a picker: SetExibidor stores one callback for the whole program, and
 * ExibirModal prepares the module and then calls it. The callback has to be set before ExibirModal
 * is used, or the call just returns 2.
 */
#include "suite/nLuxDMPlanoEspec.h"

#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

namespace {
const QString kSql = QStringLiteral(
    "Select t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.CLASSIFCONTA, t_t.DESCRCONTA, t_t.TIPOCONTA, t_t.CONTAIMOB, "
    "t_t.TIPOENCARGO, t_t.TAXAENCARGO, t_t.LIMITEENCARGO from PLANOESPEC t_t ORDER BY t_t.CODIGOEMPRESA, t_t.CLASSIFCONTA");

void definirCampos(TnFormDefinicao& d) {
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& conta = d.campo(QStringLiteral("CONTACTB"));
    conta.label = QStringLiteral("Conta");
    conta.requerido = true;
    conta.autoIncremento = true;
    conta.caracteresValidos = QStringLiteral("0123456789");
    // The digit filter alone would let 0 through as an account code; this minimum rules it out.
    conta.minimo = 1;
    conta.mensagemFaixa = QStringLiteral("O código da conta deve ser maior que zero.");
    TnDefinicao& classif = d.campo(QStringLiteral("CLASSIFCONTA"));
    classif.label = QStringLiteral("Classificação");
    classif.requerido = true;
    classif.tamanho = 30;
    classif.caracteresValidos = QStringLiteral("0123456789.");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRCONTA"));
    descr.label = QStringLiteral("Descrição");
    descr.requerido = true;
    descr.tamanho = 100;
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOCONTA"));
    tipo.label = QStringLiteral("Tipo");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.nomesValores = QStringLiteral("Sintético=1;Analítico=2");
    tipo.valorPadrao = QStringLiteral("2");
    tipo.requerido = true;
    TnDefinicao& imob = d.campo(QStringLiteral("CONTAIMOB"), QStringLiteral("DICSIMNAO"));
    imob.label = QStringLiteral("Conta do Imobilizado");
    imob.valorPadrao = QStringLiteral("0");
    imob.requerido = true;
    TnDefinicao& tipoEnc = d.campo(QStringLiteral("TIPOENCARGO"));
    tipoEnc.label = QStringLiteral("Encargo");
    tipoEnc.controle = TnDefinicao::Controle::Combo;
    // Here 0 means that the charge is calculated, so the default 0 turns it on and must not be
    // read as a "no".
    tipoEnc.nomesValores = QStringLiteral("Calcula Encargo=0;Não Calcula Encargo=1");
    tipoEnc.valorPadrao = 0;
    tipoEnc.pagina = QStringLiteral("Encargos");
    // The rate and the limit below have a range but are not marked requerido, unlike the fields of
    // the account itself.
    TnDefinicao& taxa = d.campo(QStringLiteral("TAXAENCARGO"), QStringLiteral("DICVALOR"));
    taxa.label = QStringLiteral("Taxa Anual de Encargo (%)");
    taxa.minimo = 0;
    taxa.maximo = 100;
    taxa.mensagemFaixa = QStringLiteral("A taxa de encargo deve estar entre 0 e 100.");
    taxa.pagina = QStringLiteral("Encargos");
    TnDefinicao& limite = d.campo(QStringLiteral("LIMITEENCARGO"), QStringLiteral("DICVALOR"));
    limite.label = QStringLiteral("Limite de Encargo (%)");
    limite.minimo = 0;
    limite.maximo = 100;
    limite.mensagemFaixa = QStringLiteral("O limite de encargo deve estar entre 0 e 100.");
    limite.pagina = QStringLiteral("Encargos");
}

// A local static is built on the first call, so SetExibidor works even during another file's
// static initialisation. All instances share the callback, which starts empty.
TnLuxDCPlanoEspec::Exibidor& exibidor() {
    static TnLuxDCPlanoEspec::Exibidor e;
    return e;
}

const nClassRegistrar<TnLuxDMPlanoEspec> regCadastro("TnLuxDMPlanoEspec");
const nClassRegistrar<TnLuxDCPlanoEspec> regConsulta("TnLuxDCPlanoEspec");
}  // namespace

// The texts go by position, and %1 marks where a code or classification is put, so keep it in the
// messages that have it.
TnLuxDMPlanoEspec::TnLuxDMPlanoEspec(QObject* owner)
    : TnSuitePlanoClassificado(
        owner, QStringLiteral("Plano de Contas"), 3, QStringLiteral("Já existe uma conta com o código %1 nesta empresa."),
        TnPlanoTextos{QStringLiteral("CFGPLANOESPEC"), QStringLiteral("CLASSIFCONTA"), QStringLiteral("TIPOCONTA"),
                      QStringLiteral("É necessário configurar o plano de contas da empresa antes de cadastrar contas!"),
                      QStringLiteral("Já existe uma conta com a classificação %1 nesta empresa."),
                      QStringLiteral("A conta superior %1 não está cadastrada."),
                      QStringLiteral("A conta superior %1 é analítica: só uma conta sintética pode ter contas abaixo dela."),
                      QStringLiteral("Há contas abaixo desta: ela deve ser sintética."),
                      QStringLiteral("A conta possui contas abaixo dela e não pode ser excluída.")}) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Plano de Contas");
    d.cadCons = QStringLiteral("nLuxDCPlanoEspec");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    definirCampos(d);
}

// Refreshed so that users of ControleContaCtb() do not go on with the chart as it was before the
// change.
void TnLuxDMPlanoEspec::Alterou() { ControleContaCtb().Refresh(); }

TnLuxDCPlanoEspec::TnLuxDCPlanoEspec(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Plano de Contas");
    d.cadCons = QStringLiteral("nLuxDMPlanoEspec");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}

void TnLuxDCPlanoEspec::CriarForm() { AbrirSeFechado(); }

int TnLuxDCPlanoEspec::ExibirModal() {
    // This is a virtual call, so a derived class's own preparation runs before the callback
    // receives the module.
    CriarForm();
    return exibidor() ? exibidor()(*this) : 2;
}

// A later call replaces the earlier callback, and an empty function brings back the answer 2.
void TnLuxDCPlanoEspec::SetExibidor(Exibidor e) { exibidor() = std::move(e); }
