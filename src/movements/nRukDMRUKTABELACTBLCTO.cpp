/*
 * Declares the posting lines of an accounting table to the form framework and refuses a line whose
 * value rule does not hold. The constructor fills Definicao() with the query, the fields and their
 * defaults; DepoisConfigurar applies the parts that depend on the installation again, this time to
 * the open data set and the form. On storing, ValidarDado sends the rule through FDMRegra and
 * then, with the line's type, through FValidador, and reports both failures on the rule field.
 * FDMRegra is created on demand and survives a check only in import mode. GetHistorico turns the
 * history code into text.
 */
#include "movements/nRukDMRUKTABELACTBLCTO.h"

#include "base/ConfiguracaoRuk.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

namespace {
// The rule column is declared, made required, given its cloud look-up and validated through this
// one name, so those places cannot drift apart.
const QString kRegra = QStringLiteral("REGRAVALORLCTOCTB");
const QString kMsgFormula = QStringLiteral("Problema na fórmula para gerar o valor do lançamento!");
}  // namespace

TnRukDMRUKTABELACTBLCTO::TnRukDMRUKTABELACTBLCTO(QObject* owner) : TnDMClientDataSet(owner) {
    // The validator lives before the framework's creation and after its destruction.
    FValidador = TFactoryValidador::NovoValidadorRegraCTBRuk();
    TnFormDefinicao& d = Definicao();
    // The order follows the primary key, so the lines of one table come together and in SEQ order.
    d.sql = QStringLiteral(
        "Select CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, "
        "COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB from RUKTABELACTBLCTO ORDER BY CODIGOEMPRESA, CONTACTB, SEQ");
    d.caption = QStringLiteral("Tabela Contábil Patrimonial - Lançamento Contáil");
    d.cadCons = QStringLiteral("nRukDCRUKTABELACTBLCTO");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.podeAlterarChave = false;

    TnDefinicao& empresa = d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    empresa.requerido = true;
    empresa.visivel = false;
    TnDefinicao& conta = d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTB"));
    conta.requerido = true;
    conta.visivel = false;
    TnDefinicao& seq = d.campo(QStringLiteral("SEQ"), QStringLiteral("SEQSMALLINT"));
    seq.requerido = true;
    seq.autoIncremento = true;  // a new line takes the next number of its table unless one is typed
    d.campo(QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOESTAB"));
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOLANCAMENTO"));
    tipo.requerido = true;
    // The default has to be one of the codes in nomesValores below; ValidarDado later hands this
    // same code to the validator as the line's book.
    tipo.valorPadrao = QStringLiteral("LF");
    tipo.nomesValores = QStringLiteral("Lançamento Societário=LS;Lançamento Fiscal=LF");
    tipo.label = QStringLiteral("Tipo do Lançamento");
    tipo.controle = TnDefinicao::Controle::Combo;
    tipo.tamanho = 2;
    TnDefinicao& natureza = d.campo(QStringLiteral("NATUREZA"));
    natureza.requerido = true;
    // The side is kept as a sign: 1 for a debit and -1 for a credit.
    natureza.valorPadrao = 1;
    natureza.nomesValores = QStringLiteral("Débito=1;Crédito=-1");
    natureza.label = QStringLiteral("Natureza ");
    natureza.hint = QStringLiteral("Informe a natureza para o lançamento contábil");
    natureza.controle = TnDefinicao::Controle::Combo;
    TnDefinicao& contaLcto = d.campo(QStringLiteral("CONTACTBLCTO"), QStringLiteral("CONTACTB"));
    contaLcto.requerido = true;
    // In this table CONTACTB is the account that owns the lines, so the look-up of the posting
    // account has to be told to use CONTACTBLCTO together with the company.
    contaLcto.lookup.camposLocais = QStringLiteral("CODIGOEMPRESA;CONTACTBLCTO");
    TnDefinicao& hist = d.campo(QStringLiteral("CODIGOHISTCTB"), QStringLiteral("CODIGOHISTCTBATIVO"));
    hist.requerido = true;
    TnDefinicao& complemento = d.campo(QStringLiteral("COMPLHISTCTB"));
    complemento.requerido = true;
    complemento.label = QStringLiteral("Complemento Histórico");
    complemento.tamanho = 300;
    // Each variable becomes one "label [name]=[name]" entry: a name X with the label Valor gives
    // "Valor [X]=[X]". Both arguments go into one arg call, so a percent sign inside a label is
    // not taken for a placeholder.
    QStringList oferecidos;
    for (const auto& [nome, rotulo] : TabelaCtb::VariaveisComplemento())
        oferecidos << QStringLiteral("%1 [%2]=[%2]").arg(rotulo, nome);
    complemento.nomesValores = oferecidos.join(u';');
    complemento.estiloLista = TnDefinicao::EstiloLista::PickList;
    TnDefinicao& lote = d.campo(QStringLiteral("LOTE"));
    lote.label = QStringLiteral("Lote ");
    lote.hint = QStringLiteral(
        "Informe o lote ao qual o lançamento irá pertencer, o lote será gerado usando esta informação e o código do "
        "estabelecimento ao qual o mesmo pertencer");
    // The limits and the digit count agree: 999 is the largest number that three digits hold.
    lote.minimo = 0;
    lote.maximo = 999;
    lote.digitos = 3;
    lote.caracteresValidos = QStringLiteral("0123456789");
    TnDefinicao& regra = d.campo(kRegra, QStringLiteral("REGRACALCULORUK"));
    // Required on screen (DepoisConfigurar); an empty rule is refused by the formula check's own message.
    regra.requerido = false;
    regra.label = QStringLiteral("Regra Valor Lançamento");
    regra.tamanho = 100;
    // Runs after LOTE is declared, since it overrides the visibility and the required flag of that
    // definition.
    aplicarVarianteLote();
    DataModuleCreate();
}

// The rule module is unregistered here, while the members still exist; leaving it to the
// unique_ptr alone would skip UnRegistrarFIS.
TnRukDMRUKTABELACTBLCTO::~TnRukDMRUKTABELACTBLCTO() { DataModuleDestroy(); }

void TnRukDMRUKTABELACTBLCTO::DataModuleCreate() {}

// In the cloud edition the complement and the rule are picked through dictionary modules.
// Elsewhere the definitions stay as the constructor left them; nothing here resets a look-up once
// it is set.
void TnRukDMRUKTABELACTBLCTO::aplicarVarianteWeb() {
    if (sessao().nDMPersonalizacao().EhCloud()) {
        TnDefinicao& complemento = Definicao().campo(QStringLiteral("COMPLHISTCTB"));
        complemento.lookup.modulo = QStringLiteral("nRukDCDicComplementoHistCtb");
        complemento.lookup.chaves = QStringLiteral("DICIONARIO");
        complemento.lookup.campoResultado = QStringLiteral("DICIONARIO");
        TnDefinicao& regra = Definicao().campo(kRegra);
        regra.lookup.modulo = QStringLiteral("nRukDCDicRegraBaseCalculo");
        regra.lookup.chaves = QStringLiteral("DICIONARIO");
        regra.lookup.campoResultado = QStringLiteral("DICIONARIO");
    }
}

// Unregisters before releasing, because the call needs the live object. With no module held, as
// after a check outside import mode, there is nothing to unregister.
void TnRukDMRUKTABELACTBLCTO::DataModuleDestroy() {
    if (FDMRegra)
        FDMRegra->UnRegistrarFIS();
    FDMRegra.reset();
}

void TnRukDMRUKTABELACTBLCTO::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos,
                          {TabelaCtb::kCategoria, "Tabela Contábil Patrimonial - Lançamento Contábil", 40, false, false});
}

void TnRukDMRUKTABELACTBLCTO::aplicarVarianteLote() {
    // The lot exists only for the client firm's integration.
    TnDefinicao& lote = Definicao().campo(QStringLiteral("LOTE"));
    const bool ostrel = EhOstrel();
    lote.visivel = ostrel;
    lote.habilitado = ostrel;
    lote.requerido = ostrel;
    // The definition alone does not reach a field that is already open, so the live field is
    // changed too. With a closed data set f is null and only the definition is set.
    if (TnField* f = nClientDataSet().Active() ? nClientDataSet().FindField(QStringLiteral("LOTE")) : nullptr) {
        f->SetVisible(ostrel);
        f->SetRequired(ostrel);
    }
}

// The base class goes first, so the settings made here are the ones that remain. The lot is set
// both on the definition and on the form's control, and the form part is skipped when there is no
// form.
void TnRukDMRUKTABELACTBLCTO::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    if (nClientDataSet().Active())
        if (TnField* conta = nClientDataSet().FindField(QStringLiteral("CONTACTB")))
            ConfigurarCampo(*conta);
    aplicarVarianteLote();
    if (form) {
        EstadoControle& lote = form->controle(QStringLiteral("LOTE"));
        lote.visivel = EhOstrel();
        lote.habilitado = EhOstrel();
        lote.requerido = EhOstrel();
        // The control demands a rule although the definition does not, so a row that comes in
        // without the screen reaches ValidarDado even with an empty rule.
        form->controle(kRegra).requerido = true;
    }
    aplicarVarianteWeb();
}

void TnRukDMRUKTABELACTBLCTO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    TnField& campo = ds.FieldByName(kRegra);
    const QString formula = campo.AsString();
    // Created at the first check; in import mode the following rows find it here and skip the
    // registration.
    if (!FDMRegra) {
        FDMRegra = std::make_unique<TnDMRegraBaseCalculo>();
        FDMRegra->RegistrarRUK();
    }
    // The emptiness test comes first and short-circuits, so a blank rule is refused without
    // calling the module.
    const bool valida = !formula.trimmed().isEmpty() && FDMRegra->ValidarFormulaRUK(formula);
    // Outside import mode the module lives for one check; in import mode it serves the next rows.
    if (!Importacao()) {
        FDMRegra->UnRegistrarFIS();
        FDMRegra.reset();
    }
    // Thrown only after the module has been released above, so a refused rule does not leave it
    // registered outside import mode.
    if (!valida)
        throw EnField(&campo, kMsgFormula);
    // The second check depends on the book: the same formula is judged against LS or LF. Its error
    // is turned into an EnField so that it points at the rule field.
    try {
        FValidador->ValidarFormula(formula, ds.FieldByName(QStringLiteral("TIPOLANCAMENTO")).AsString());
    } catch (const ERegraInvalida& e) {
        throw EnField(&campo, e.message());
    }
}

// Returns the description of the history code, first from the look-up and, if that fails or gives
// nothing, from HISTORICOCTB.
QString TnRukDMRUKTABELACTBLCTO::GetHistorico() {
    TnClientDataSet& ds = nClientDataSet();
    const TnField& codigo = ds.FieldByName(QStringLiteral("CODIGOHISTCTB"));
    if (codigo.IsNull())
        return {};
    QString texto;
    try {
        texto = EdFindValueDataSetLookup(QStringLiteral("CodigoHistCtb"), QStringLiteral("DescrHistCtb")).toString();
    } catch (const nException&) {
        texto.clear();  // no look-up module: read the table below
    }
    // Also reached when the look-up exists but returned an empty text, not only after an
    // exception.
    if (texto.isEmpty()) {
        // The history codes are per company.
        texto = conexao()
                    .PegarValorCampo(QStringLiteral("HISTORICOCTB"), QStringLiteral("DESCRHISTCTB"),
                                     QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOHISTCTB = :pCodigo"),
                                     {{QStringLiteral("pEmpresa"), ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant()},
                                      {QStringLiteral("pCodigo"), codigo.AsVariant()}})
                    .toString();
    }
    return texto;
}

// Without a code texto keeps what the caller passed in; calling GetHistorico directly would give
// an empty text instead.
void TnRukDMRUKTABELACTBLCTO::DoGetHistorico(QObject*, QString& texto) {
    if (!nClientDataSet().FieldByName(QStringLiteral("CODIGOHISTCTB")).IsNull())
        texto = GetHistorico();
}

static const nClassRegistrar<TnRukDMRUKTABELACTBLCTO> reg("TnRukDMRUKTABELACTBLCTO");
