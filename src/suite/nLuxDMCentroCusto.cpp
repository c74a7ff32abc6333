/*
 * Defines the editing module and the query module for the CENTROCUSTO table. Both constructors
 * fill their Definicao() from the same kSql and definirCampos, so the two cannot drift apart in
 * columns, labels or limits. The editing module also hands its base class,
 * TnSuitePlanoClassificado, the column names and messages for this chart. Each module names the
 * other in cadCons, and the registrars enter both classes by name during static initialisation.
 */
#include "suite/nLuxDMCentroCusto.h"

#include "registry/Registry.h"

namespace {
// Ordering by classification as text puts a group ahead of its members, as 1 comes before 1.01.
const QString kSql = QStringLiteral(
    "Select t_t.CODIGOEMPRESA, t_t.CODIGOCENTROCUSTO, t_t.CLASSIFCENTROCUSTO, t_t.DESCRCENTROCUSTO, t_t.TIPOCENTROCUSTO "
    "from CENTROCUSTO t_t ORDER BY t_t.CODIGOEMPRESA, t_t.CLASSIFCENTROCUSTO");

void definirCampos(TnFormDefinicao& d) {
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOCENTROCUSTO"));
    codigo.label = QStringLiteral("Código");
    codigo.requerido = true;
    codigo.autoIncremento = true;
    codigo.caracteresValidos = QStringLiteral("0123456789");
    TnDefinicao& classif = d.campo(QStringLiteral("CLASSIFCENTROCUSTO"));
    classif.label = QStringLiteral("Classificação");
    classif.requerido = true;
    // The masks in TnSuiteDMCfgMascara have the same limit of 30, so the two have to change
    // together.
    classif.tamanho = 30;
    classif.caracteresValidos = QStringLiteral("0123456789.");
    TnDefinicao& descr = d.campo(QStringLiteral("DESCRCENTROCUSTO"));
    descr.label = QStringLiteral("Descrição");
    descr.requerido = true;
    descr.tamanho = 100;
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOCENTROCUSTO"));
    tipo.label = QStringLiteral("Tipo");
    tipo.controle = TnDefinicao::Controle::Combo;
    // Each pair is shown text=stored value, so the default 2 below is Analítico, the type that
    // takes no centres under it.
    tipo.nomesValores = QStringLiteral("Sintético=1;Analítico=2");
    tipo.valorPadrao = QStringLiteral("2");
    tipo.requerido = true;
}

// The compiler does not tie the text to the class, so renaming a class means changing both.
const nClassRegistrar<TnLuxDMCentroCusto> regCadastro("TnLuxDMCentroCusto");
const nClassRegistrar<TnLuxDCCentroCusto> regConsulta("TnLuxDCCentroCusto");
}  // namespace

// The nine TnPlanoTextos strings go by position: mask table, classification column, type column,
// then six messages. They are all plain strings, so swapping two still compiles.
TnLuxDMCentroCusto::TnLuxDMCentroCusto(QObject* owner)
    : TnSuitePlanoClassificado(
        owner, QStringLiteral("Centros de Custo"), 5, QStringLiteral("Já existe um centro de custo com o código %1 nesta empresa."),
        TnPlanoTextos{QStringLiteral("CFGCENTROCUSTO"), QStringLiteral("CLASSIFCENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO"),
                      QStringLiteral("É necessário configurar os centros de custo da empresa antes de cadastrá-los!"),
                      QStringLiteral("Já existe um centro de custo com a classificação %1 nesta empresa."),
                      QStringLiteral("O centro de custo superior %1 não está cadastrado."),
                      QStringLiteral("O centro de custo superior %1 é analítico: só um centro sintético pode ter centros abaixo dele."),
                      QStringLiteral("Há centros de custo abaixo deste: ele deve ser sintético."),
                      QStringLiteral("O centro de custo possui centros abaixo dele e não pode ser excluído.")}) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Centros de Custo");
    d.cadCons = QStringLiteral("nLuxDCCentroCusto");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    definirCampos(d);
}

TnLuxDCCentroCusto::TnLuxDCCentroCusto(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Centros de Custo");
    d.cadCons = QStringLiteral("nLuxDMCentroCusto");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}
