/*
 * Maintains the nine classification masks each company uses for its physical locations, and holds
 * the MascarasGrupo helpers that other mask and group modules share. On opening, the helpers
 * restrict the characters; on a new row the first mask is copied to the others; before saving,
 * every mask is checked. Masks of groups that already have locations are read-only:
 * lerGruposIniciados finds them for the current row and travarMascaras writes the locks into the
 * field definitions. ValidarDado also refuses a company that does not use physical locations.
 */
#include "structure/nRukDMCfgLocalFisico.h"

#include "base/RukAcoes.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "dm/Classification.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"

namespace MascarasGrupo {

// Converts the plain text of acao from UTF-8 and repeats the same action for each module in
// ofertados. RukAcoes::Gerar receives that list together with the modules present.
void GerarAcoes(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const Acao& acao,
                const QList<int>& ofertados) {
    RukAcoes::Acao a;
    a.categoria = QString::fromUtf8(acao.categoria);
    a.caption = QString::fromUtf8(acao.caption);
    a.indice = acao.indice;
    a.imagem = acao.imagem;
    a.criarMenu = acao.criarMenu;
    a.controlaDireito = acao.controlaDireito;
    QList<QPair<int, RukAcoes::Acao>> porModulo;
    for (int m : ofertados)
        porModulo.append({m, a});
    RukAcoes::Gerar(dm, actions, handler, modulos, porModulo);
}

// Defines the company field and the nine masks. Callers choose the label prefix and whether hints
// are set; a query can clear the expressions afterwards, as the location query does.
void Definir(TnFormDefinicao& d, const QString& prefixoLabel, bool comHint) {
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    for (int n = 1; n <= 9; ++n) {
        const QString nome = QStringLiteral("MASCGRUPO%1").arg(n);
        TnDefinicao& m = d.campo(nome);
        m.label = prefixoLabel + QString::number(n);
        if (comHint)
            m.hint = QStringLiteral("Informe a máscara do grupo %1").arg(n);
        m.requerido = true;
        m.tamanho = 30;
        m.caracteresValidos = QStringLiteral(".9");
        // For mask 3 this gives IF( VAZIO(MASCGRUPO1) , MASCGRUPO3 , MASCGRUPO1 ): the mask keeps
        // its own value while the first is empty and takes the first one otherwise. Mask 1 is the
        // source and has no expression.
        if (n > 1)
            m.expressaoValor = QStringLiteral("IF( VAZIO(MASCGRUPO1) , %1 , MASCGRUPO1 )").arg(nome);
    }
}

// Overwrites masks 2 to 9 whatever they hold, so with "9.99" in the first all nine become "9.99".
// The dataset must already be in an editing state.
void CopiarPrimeira(TnClientDataSet& ds) {
    const QVariant primeira = ds.FieldByName(QStringLiteral("MASCGRUPO1")).AsVariant();
    for (int n = 2; n <= 9; ++n)
        ds.FieldByName(QStringLiteral("MASCGRUPO%1").arg(n)).SetAsVariant(primeira);
}

void RestringirCaracteres(TnClientDataSet& ds) {
    for (int n = 1; n <= 9; ++n)
        ds.FieldByName(QStringLiteral("MASCGRUPO%1").arg(n)).SetValidChars(QStringLiteral(".9"));
}

// A null form is accepted and ignored.
void ConfigurarForm(TnFrmVisual* form) {
    if (!form)
        return;
    form->ConfigurarActionForm({0, 1}, false);
    TnLabel& titulo = form->CriarLabel(QStringLiteral("lblMascara"), QStringLiteral("Máscara:"));
    titulo.negrito = true;
    // Each label carries the name of its mask field, so the short "Grupo 1" to "Grupo 9" go with
    // the heading "Máscara:".
    for (int n = 1; n <= 9; ++n)
        form->CriarLabel(QStringLiteral("MASCGRUPO%1").arg(n), QStringLiteral("Grupo %1").arg(n));
}

// Stops at the first bad mask, lowest group first, by throwing an EnField bound to that field. The
// group number fills the %1 of the message, so both messages need that placeholder.
void Validar(TnClientDataSet& ds, const QString& msgPrimeiros, const QString& msgFormato) {
    for (int n = 1; n <= 9; ++n) {
        TnField& f = ds.FieldByName(QStringLiteral("MASCGRUPO%1").arg(n));
        switch (VerificarMascaraGrupo(f.AsString())) {
        case ProblemaMascara::PrimeirosCaracteres: throw EnField(&f, msgPrimeiros.arg(n));
        case ProblemaMascara::Formato: throw EnField(&f, msgFormato.arg(n));
        case ProblemaMascara::Nenhum: break;
        }
    }
}

}  // namespace MascarasGrupo

TnRukDMCfgLocalFisico::TnRukDMCfgLocalFisico(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("Select CODIGOEMPRESA, %1 from CFGLOCALFISICO ORDER BY CODIGOEMPRESA").arg(ColunasMascGrupo());
    d.caption = QStringLiteral("Configuração de Locais Físicos");
    d.cadCons = QStringLiteral("nRukDCCfgLocalFisico");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    MascarasGrupo::Definir(d, QStringLiteral("Classificação do Grupo "), true);
    // Setting the first mask acts on the others only through this exit handler, which checks the
    // dataset state itself.
    SetDefIntExit(QStringLiteral("MASCGRUPO1"), [this](TnField& f) { nClientDataSetMASCGRUPO1DefIntExit(f); });
    eventos.AfterOpen = [this](TnClientDataSet& ds) { nClientDataSetAfterOpen(ds); };
    eventos.BeforeOpen = [this](TnClientDataSet& ds) { nClientDataSetBeforeOpen(ds); };
    // The locks follow the current row.
    const auto relerTravas = [this](TnClientDataSet&) { lerGruposIniciados(); };
    // An insert clears the locks, because a new row has no locations yet; cancel and post read
    // them again for the row that is then current.
    eventos.AfterScroll = relerTravas;
    eventos.AfterInsert = relerTravas;
    eventos.AfterEdit = relerTravas;
    eventos.AfterCancel = relerTravas;
    eventos.AfterPost = relerTravas;
}

void TnRukDMCfgLocalFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    MascarasGrupo::GerarAcoes(*this, actions, handler, modulos,
                              {"01 Cadastros\\05 Local Físico", "Configuração de Locais Físicos", 2, 0, true, true});
}

void TnRukDMCfgLocalFisico::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    MascarasGrupo::ConfigurarForm(form);
}

// Works out which groups of the current company are in use. A group counts as started when a
// location is classified with just its digit: with "1", "1.01" and "3" stored, the query returns
// "1" and "3", and masks 1 and 3 are locked.
void TnRukDMCfgLocalFisico::lerGruposIniciados() {
    m_gruposIniciados.clear();
    // Releases the locks of the previous row first, since the early returns below would otherwise
    // leave them in place.
    travarMascaras();
    TnClientDataSet& ds = nClientDataSet();
    // A closed or empty dataset and a row being inserted have no stored company to look up, so all
    // masks stay open.
    if (!ds.Active() || ds.State() == TnDataSetState::dsInsert || ds.IsEmpty())
        return;
    const QVariant empresa = ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant();
    if (empresa.isNull())
        return;
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), empresa}};
    QStringList marcas;
    for (int n = 1; n <= 9; ++n) {
        marcas << QStringLiteral(":pGrupo%1").arg(n);
        // Bound as text because the classification column is text.
        p.set(QStringLiteral("pGrupo%1").arg(n), QString::number(n));
    }
    const auto rs = conexao().ExecutarSQL(
        QStringLiteral("SELECT DISTINCT CLASSIFLOCALFISICO FROM LOCALFISICO WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                       "AND CLASSIFLOCALFISICO IN (%1)")
            .arg(marcas.join(QStringLiteral(", "))),
        p);
    // Trimming removes padding before the conversion to a group number.
    for (rs->First(); !rs->Eof(); rs->Next())
        m_gruposIniciados.insert(rs->Value(0).toString().trimmed().toInt());
    travarMascaras();
}

void TnRukDMCfgLocalFisico::travarMascaras() {
    // Through the definitions, so that the framework's field states and the value expressions keep them.
    for (int n = 1; n <= 9; ++n)
        Definicao().campo(QStringLiteral("MASCGRUPO%1").arg(n)).somenteLeitura = m_gruposIniciados.contains(n);
}

// The locks are read after the base has configured the table.
void TnRukDMCfgLocalFisico::ConfigurarTabela(QObject* sender) {
    TnDMClientDataSet::ConfigurarTabela(sender);
    lerGruposIniciados();
}

// Copies only while a row is being inserted; on an existing row, changing mask 1 through this
// handler leaves the other groups' masks alone.
void TnRukDMCfgLocalFisico::nClientDataSetMASCGRUPO1DefIntExit(TnField&) {
    if (nClientDataSet().State() == TnDataSetState::dsInsert)
        MascarasGrupo::CopiarPrimeira(nClientDataSet());
}

void TnRukDMCfgLocalFisico::nClientDataSetAfterOpen(TnClientDataSet& ds) { MascarasGrupo::RestringirCaracteres(ds); }

void TnRukDMCfgLocalFisico::nClientDataSetBeforeOpen(TnClientDataSet&) {
    // The personalisation object always exists here: the company is the selection, not a column to show.
    Definicao().campo(QStringLiteral("CODIGOEMPRESA")).visivel = false;
}

// Reads the company's UTILLOCALFISICO flag and keeps it until the company code changes. With a
// closed dataset the code is empty and the search runs for company 0.
void TnRukDMCfgLocalFisico::PegarConfigEmpresa() {
    const QString empresa = nClientDataSet().Active() ? nClientDataSet().FieldByName(QStringLiteral("CODIGOEMPRESA")).AsString() : QString();
    // m_temCache tells "not read yet" from an empty company code, which would equal the initial
    // empty cache.
    if (m_temCache && empresa == m_empresaCache)
        return;
    const QVariant uso = conexao().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("UTILLOCALFISICO"),
                                                   QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                                   {{QStringLiteral("pCodigoEmpresa"), empresa.toInt()}});
    // Only "1" means yes; a null or any other value means no.
    FUsaLocalFisico = uso.toString().trimmed() == QLatin1String("1");
    m_empresaCache = empresa;
    m_temCache = true;
}

bool TnRukDMCfgLocalFisico::GetUsaLocalFisico() {
    PegarConfigEmpresa();
    return FUsaLocalFisico;
}

// The base checks run first, then the company's use of locations, then the masks, so a company
// that does not use locations gets that message before any about format.
void TnRukDMCfgLocalFisico::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    // The flag is consulted only when the Patrimonio module is owned; without it the masks are
    // checked directly.
    if (sessao().nDMPersonalizacao().PossuiModulo(Modulo::Patrimonio) && !GetUsaLocalFisico())
        throw EnField(&ds.FieldByName(QStringLiteral("MASCGRUPO1")), nRukSEmpresaNaoUsaLocalFisico);
    MascarasGrupo::Validar(ds, nRukSValidarPrimDigClassificacao, nRukSFormatoMascGrupoInvalido);
}

static const nClassRegistrar<TnRukDMCfgLocalFisico> reg("TnRukDMCfgLocalFisico");
