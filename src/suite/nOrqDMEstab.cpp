/*
 * Defines the editing and query modules for the establishments of a company, including their
 * accounting settings. Both constructors use the same query and field rules. In the editing
 * module, ConfigurarAutoValor proposes the company and then the next code within it, and
 * ValidarDado checks the company and the order of the fiscal year's dates. Posting or deleting a
 * row then refreshes the shared ControleEstab(), so that its users see the change.
 */
#include "suite/nOrqDMEstab.h"

#include "data/EnField.h"
#include "db/Connection.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

namespace {
const QString kSql = QStringLiteral(
    "Select t_t.CODIGOEMPRESA, t_t.CODIGOESTAB, t_t.NOMEESTAB, t_t.APELIDOESTAB, t_t.INSCRFEDERAL, t_t.ATIVO, "
    "t_t.USACONTABILIDADE, t_t.DATAINICIALEXERC, t_t.DATAFINALEXERC, t_t.UTILCENTROCUSTO, t_t.UTILLOCALFISICO "
    "from ESTAB t_t ORDER BY t_t.CODIGOEMPRESA, t_t.CODIGOESTAB");

// Sets up a mandatory yes/no field on the Configurações page; padrao is the stored text, "1" or
// "0" in the calls below.
void simNao(TnFormDefinicao& d, const QString& campo, const QString& label, const QString& padrao) {
    TnDefinicao& f = d.campo(campo, QStringLiteral("DICSIMNAO"));
    f.label = label;
    f.valorPadrao = padrao;
    f.requerido = true;
    f.pagina = QStringLiteral("Configurações");
}

void definirCampos(TnFormDefinicao& d) {
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOESTAB"));
    codigo.label = QStringLiteral("Código");
    codigo.requerido = true;
    codigo.caracteresValidos = QStringLiteral("0123456789");
    codigo.minimo = 1;
    codigo.maximo = 9999;
    codigo.mensagemFaixa = QStringLiteral("O código do estabelecimento deve estar entre 1 e 9999.");
    TnDefinicao& nome = d.campo(QStringLiteral("NOMEESTAB"));
    nome.label = QStringLiteral("Nome");
    nome.requerido = true;
    nome.tamanho = 100;
    d.campo(QStringLiteral("APELIDOESTAB")).label = QStringLiteral("Apelido");
    d.campo(QStringLiteral("APELIDOESTAB")).tamanho = 30;
    d.campo(QStringLiteral("INSCRFEDERAL")).label = QStringLiteral("CNPJ");
    d.campo(QStringLiteral("INSCRFEDERAL")).tamanho = 18;
    // Written out instead of using simNao, which would move the field to the Configurações page.
    TnDefinicao& ativo = d.campo(QStringLiteral("ATIVO"), QStringLiteral("DICSIMNAO"));
    ativo.label = QStringLiteral("Ativo");
    ativo.valorPadrao = QStringLiteral("1");
    ativo.requerido = true;
    simNao(d, QStringLiteral("USACONTABILIDADE"), QStringLiteral("Usa Contabilidade"), QStringLiteral("1"));
    // Both dates get identical rules, so one loop defines them; a rule added here applies to the
    // start and the end alike.
    for (const auto& [campo, label] : {std::pair{QStringLiteral("DATAINICIALEXERC"), QStringLiteral("Início do Exercício")},
                                       std::pair{QStringLiteral("DATAFINALEXERC"), QStringLiteral("Fim do Exercício")}}) {
        TnDefinicao& data = d.campo(campo, QStringLiteral("DICDATA"));
        data.label = label;
        data.pagina = QStringLiteral("Configurações");
        // The dates are demanded only while USACONTABILIDADE is 1. As that is its default, a new
        // establishment needs them unless accounting is switched off.
        data.expressaoRequerido = QStringLiteral("IGUAL( USACONTABILIDADE , 1 )");
    }
    simNao(d, QStringLiteral("UTILCENTROCUSTO"), QStringLiteral("Utiliza Centro de Custo"), QStringLiteral("0"));
    simNao(d, QStringLiteral("UTILLOCALFISICO"), QStringLiteral("Utiliza Local Físico"), QStringLiteral("0"));
}

const nClassRegistrar<TnOrqDMEstab> regCadastro("TnOrqDMEstab");
const nClassRegistrar<TnOrqDCEstab> regConsulta("TnOrqDCEstab");
}  // namespace

TnOrqDMEstab::TnOrqDMEstab(QObject* owner)
    : TnSuiteDMCadastro(owner, QStringLiteral("Estabelecimentos"), 2,
                        QStringLiteral("Já existe um estabelecimento com o código %1 nesta empresa.")) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Estabelecimentos");
    d.cadCons = QStringLiteral("nOrqDCEstab");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    definirCampos(d);
    // Insertions and edits both end in a post, so this handler and the delete handler below cover
    // every change made through this data set.
    eventos.AfterPost = [](TnClientDataSet&) { ControleEstab().Refresh(); };
    eventos.AfterDelete = [](TnClientDataSet&) { ControleEstab().Refresh(); };
}

void TnOrqDMEstab::ConfigurarAutoValor() {
    TnSuiteDMCadastro::ConfigurarAutoValor();
    TnClientDataSet& ds = nClientDataSet();
    // Leaving here skips the company as well as the code, so neither is proposed when no code is
    // to be suggested.
    if (!IsSugerir(QStringLiteral("CODIGOESTAB")))
        return;
    const int empresa = sessao().codigoEmpresaAtiva();
    // A company already on the row is kept, and a session value of 0 or less counts as no active
    // company. This comes before the code because codes are numbered within a company.
    if (empresa > 0 && ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).IsNull())
        ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(empresa);
    // The filter gives each company its own sequence: company 2 can have an establishment 1 even
    // if company 1 has one too. The value is bound as pEmpresa, not written into the condition.
    ds.FieldByName(QStringLiteral("CODIGOESTAB"))
        .SetAsInteger(
            int(conexao().PegarProximoCodigo(QStringLiteral("ESTAB"), QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOEMPRESA = :pEmpresa"),
                                             0, 1, {{QStringLiteral("pEmpresa"), EmpresaAtual()}})));
}

void TnOrqDMEstab::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    TnField& empresa = ds.FieldByName(QStringLiteral("CODIGOEMPRESA"));
    // Runs ahead of the base validation, so an unknown company is reported first. EnField carries
    // the field along with the message, which ties the error to that field.
    if (!conexao().PegarTemRegistro(QStringLiteral("EMPRESA"), {}, QStringLiteral("CODIGOEMPRESA = :pEmpresa"),
                                    {{QStringLiteral("pEmpresa"), empresa.AsVariant()}}))
        throw EnField(&empresa, QStringLiteral("Empresa %1 não cadastrada.").arg(empresa.AsString()));
    TnSuiteDMCadastro::ValidarDado();
    TnField& inicio = ds.FieldByName(QStringLiteral("DATAINICIALEXERC"));
    TnField& fim = ds.FieldByName(QStringLiteral("DATAFINALEXERC"));
    // The dates are compared only when both are filled, since either may be empty when accounting
    // is not used. A start of 1 February with an end of 31 January of the same year is refused,
    // and the error is tied to the end date.
    if (!inicio.IsNull() && !fim.IsNull() && fim.AsDate() < inicio.AsDate())
        throw EnField(&fim, QStringLiteral("A data final do exercício deve ser posterior à data inicial."));
}

// The query module has no refresh handlers or checks of its own; cadCons points to the module that
// does the editing.
TnOrqDCEstab::TnOrqDCEstab(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Estabelecimentos");
    d.cadCons = QStringLiteral("nOrqDMEstab");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}
