/*
 * Defines the editing and query modules for companies, with one query and one set of field rules
 * feeding both constructors. The editing module adds two behaviours: ConfigurarAutoValor proposes
 * the next company code, and a BeforeDelete handler refuses to delete a company that still has
 * rows in ESTAB.
 */
#include "suite/nOrqDMEmpresa.h"

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "registry/Registry.h"

namespace {
const QString kSql = QStringLiteral(
    "Select t_t.CODIGOEMPRESA, t_t.NOMEEMPRESA, t_t.APELIDOEMPRESA, t_t.INSCRFEDERAL from EMPRESA t_t ORDER BY t_t.CODIGOEMPRESA");

void definirCampos(TnFormDefinicao& d) {
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOEMPRESA"));
    codigo.label = QStringLiteral("Código");
    codigo.requerido = true;
    codigo.caracteresValidos = QStringLiteral("0123456789");
    codigo.minimo = 1;
    codigo.maximo = 9999;
    codigo.mensagemFaixa = QStringLiteral("O código da empresa deve estar entre 1 e 9999.");
    TnDefinicao& nome = d.campo(QStringLiteral("NOMEEMPRESA"));
    nome.label = QStringLiteral("Nome");
    nome.requerido = true;
    nome.tamanho = 100;
    // The same name is passed to campo twice, which relies on it returning the same entry each
    // time.
    d.campo(QStringLiteral("APELIDOEMPRESA")).label = QStringLiteral("Apelido");
    d.campo(QStringLiteral("APELIDOEMPRESA")).tamanho = 30;
    d.campo(QStringLiteral("INSCRFEDERAL")).label = QStringLiteral("CNPJ");
    // Room for a punctuated CNPJ: 14 digits plus 4 separators make 18.
    d.campo(QStringLiteral("INSCRFEDERAL")).tamanho = 18;
}

const nClassRegistrar<TnOrqDMEmpresa> regCadastro("TnOrqDMEmpresa");
const nClassRegistrar<TnOrqDCEmpresa> regConsulta("TnOrqDCEmpresa");
}  // namespace

TnOrqDMEmpresa::TnOrqDMEmpresa(QObject* owner)
    : TnSuiteDMCadastro(owner, QStringLiteral("Empresas"), 1, QStringLiteral("Já existe uma empresa com o código %1.")) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Empresas");
    d.cadCons = QStringLiteral("nOrqDCEmpresa");
    d.podeAlterarChave = false;
    definirCampos(d);
    // Throwing before the delete is what stops it. Company 5 with one row in ESTAB is refused;
    // with none, this check lets it go.
    eventos.BeforeDelete = [this](TnClientDataSet& ds) {
        if (conexao().PegarTemRegistro(QStringLiteral("ESTAB"), {}, QStringLiteral("CODIGOEMPRESA = :pEmpresa"),
                                       {{QStringLiteral("pEmpresa"), ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsVariant()}}))
            throw nException(QStringLiteral("A empresa possui estabelecimentos e não pode ser excluída."));
    };
}

void TnOrqDMEmpresa::ConfigurarAutoValor() {
    TnSuiteDMCadastro::ConfigurarAutoValor();
    // The empty last argument sets no filter, so the next code is sought over the whole table;
    // establishments pass a company condition there instead.
    if (IsSugerir(QStringLiteral("CODIGOEMPRESA")))
        nClientDataSet()
            .FieldByName(QStringLiteral("CODIGOEMPRESA"))
            .SetAsInteger(int(conexao().PegarProximoCodigo(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"), {})));
}

TnOrqDCEmpresa::TnOrqDCEmpresa(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Empresas");
    d.cadCons = QStringLiteral("nOrqDMEmpresa");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}
