/*
 * Declares a two-table test schema and three data modules whose constructors mostly fill in the
 * form definition got from Definicao(): the SQL, captions and rules for each field. A test
 * converts esquema() first, because the modules' queries read EXBEM and EXGRUPO. DMBem and DCBem
 * read the same EXBEM rows and name each other through cadCons, while DMBem reaches DCGrupo by
 * name through its group lookup. DMBem also records field events in eventos_, so a test can check
 * the order in which they ran.
 */
#pragma once
// A sample register of assets, its paired query and a classified chart of groups, for the tests that
// drive registers headless (import) and through the screens. The GUI tests register them as
// TnExDMBem, TnExDCBem and TnExDCGrupo, the names the pairing and the lookup use.
#include "data/EnField.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "dm/DMClientDataSet.h"

namespace exemplo {

inline Schema esquema() {
    Schema s;
    // The name must match the gerador DMBem sets on CODIGOBEM; only the text ties the two
    // together.
    s.gerador(QStringLiteral("GEN_CODIGOEXBEM"));
    // notNull() applies to the column named just before it, so only the two key columns and
    // NUMEROBEM are mandatory in the database. A row written by plain SQL may lack a DESCRICAO; it
    // is DMBem::ValidarDado that insists on one.
    s.tabela(QStringLiteral("EXBEM"))
        .col(QStringLiteral("CODIGOEMPRESA"), TipoColuna::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOBEM"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("NUMEROBEM"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("DESCRICAO"), TipoColuna::Varchar, 40)
        .col(QStringLiteral("VALOR"), TipoColuna::Double)
        .col(QStringLiteral("TIPO"), TipoColuna::SmallInt)
        .col(QStringLiteral("USAGARANTIA"), TipoColuna::Char, 1)
        .col(QStringLiteral("DATAGARANTIA"), TipoColuna::Date)
        .col(QStringLiteral("SITUACAO"), TipoColuna::SmallInt)
        .col(QStringLiteral("CODIGOGRUPO"), TipoColuna::Integer)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOBEM")});
    // The group code alone is the key, as there is no company column. No foreign key is declared
    // from EXBEM, so an asset row can hold a group code that has no row here.
    s.tabela(QStringLiteral("EXGRUPO"))
        .col(QStringLiteral("CODIGOGRUPO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("CLASSIFICACAO"), TipoColuna::Varchar, 20)
        .col(QStringLiteral("DESCRICAO"), TipoColuna::Varchar, 40)
        .col(QStringLiteral("TIPO"), TipoColuna::SmallInt)
        .chave({QStringLiteral("CODIGOGRUPO")});
    return s;
}

// The register: a generated key, a number suggested on screen and refused below zero when leaving
// it, a description ValidarDado requires, a money value, a kind from a name–value list, a warranty
// flag that enables and requires its date, a status that the query hides when "Baixado", a group lookup.
class DMBem : public TnDMClientDataSet {
public:
    explicit DMBem(QObject* owner = nullptr) : TnDMClientDataSet(owner) {
        TnFormDefinicao& d = Definicao();
        // Every field configured below is a column of this SELECT. A new field has to be added to
        // esquema(), to this text and to the definitions.
        d.sql = QStringLiteral(
            "Select t_t.CODIGOEMPRESA, t_t.CODIGOBEM, t_t.NUMEROBEM, t_t.DESCRICAO, t_t.VALOR, t_t.TIPO, "
            "t_t.USAGARANTIA, t_t.DATAGARANTIA, t_t.SITUACAO, t_t.CODIGOGRUPO from EXBEM t_t ORDER BY t_t.CODIGOBEM");
        d.caption = QStringLiteral("Cadastro de Bens");
        // The paired module's registered name without its leading T: nExDCBem stands for
        // TnExDCBem.
        d.cadCons = QStringLiteral("nExDCBem");
        d.podeAlterarChave = false;
        TnDefinicao& empresa = d.campo(QStringLiteral("CODIGOEMPRESA"));
        empresa.label = QStringLiteral("Empresa");
        empresa.requerido = true;
        // Must stay equal to the company in the filter of ConfigurarAutoValor, or new assets would
        // take their number from another company's sequence.
        empresa.valorPadrao = 1;
        TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOBEM"));
        codigo.label = QStringLiteral("Código");
        codigo.gerador = QStringLiteral("GEN_CODIGOEXBEM");
        TnDefinicao& numero = d.campo(QStringLiteral("NUMEROBEM"));
        numero.label = QStringLiteral("Número Bem");
        numero.hint = QStringLiteral("Número de identificação do bem");
        numero.requerido = true;
        TnDefinicao& descricao = d.campo(QStringLiteral("DESCRICAO"));
        descricao.label = QStringLiteral("Descrição");
        // Lower than the 40 characters of the column, so a text within this limit always fits.
        descricao.tamanho = 30;
        TnDefinicao& valor = d.campo(QStringLiteral("VALOR"));
        valor.label = QStringLiteral("Valor Aquisição");
        valor.formatoExibicao = QStringLiteral("#,##0.00");
        valor.minimo = 0;
        valor.mensagemFaixa = QStringLiteral("Valor inválido!");
        TnDefinicao& tipo = d.campo(QStringLiteral("TIPO"));
        tipo.label = QStringLiteral("Tipo");
        // Each entry pairs a shown name with the stored number, so Imóvel is stored as 2 and the
        // default of 1 below means Móvel.
        tipo.nomesValores = QStringLiteral("Móvel=1;Imóvel=2;Instalação=3");
        tipo.controle = TnDefinicao::Controle::Combo;
        tipo.valorPadrao = 1;
        TnDefinicao& usa = d.campo(QStringLiteral("USAGARANTIA"));
        usa.label = QStringLiteral("Possui garantia");
        usa.controle = TnDefinicao::Controle::CheckBox;
        // The column is CHAR(1), so the default is text. A new row starts at "0", which leaves the
        // warranty date disabled and optional.
        usa.valorPadrao = QStringLiteral("0");
        TnDefinicao& garantia = d.campo(QStringLiteral("DATAGARANTIA"));
        garantia.label = QStringLiteral("Data Garantia");
        garantia.formatoExibicao = QStringLiteral("dd/mm/yyyy");
        // These three expressions must change together: the first two hold when the flag is 1, the
        // last when it is not. With 1 the date is open and required; back at 0 it is closed,
        // optional and cleared, so no stale date is left behind.
        garantia.expressaoHabilitado = QStringLiteral("IGUAL ( USAGARANTIA , 1 )");
        garantia.expressaoRequerido = QStringLiteral("IGUAL ( USAGARANTIA , 1 )");
        garantia.expressaoLimpar = QStringLiteral("DIFERENTE( USAGARANTIA , 1 )");
        TnDefinicao& situacao = d.campo(QStringLiteral("SITUACAO"));
        situacao.label = QStringLiteral("Situação");
        // The 3 of Baixado is the value DCBem lists in valoresInativos; renumbering it here alone
        // would stop the query from hiding those assets.
        situacao.nomesValores = QStringLiteral("Ativo=1;Baixado=3");
        situacao.valorPadrao = 1;
        situacao.pagina = QStringLiteral("Situação");
        TnDefinicao& grupo = d.campo(QStringLiteral("CODIGOGRUPO"));
        grupo.label = QStringLiteral("Grupo");
        grupo.controle = TnDefinicao::Controle::LinkEdit;
        // The row stores CODIGOGRUPO and the lookup shows DESCRICAO; both must remain columns of
        // DCGrupo's SELECT.
        grupo.lookup.chaves = QStringLiteral("CODIGOGRUPO");
        grupo.lookup.campoResultado = QStringLiteral("DESCRICAO");
        grupo.lookup.modulo = QStringLiteral("nExDCGrupo");
        SetDefIntEnter(QStringLiteral("NUMEROBEM"), [this](TnField&) { eventos_ << QStringLiteral("enter NUMEROBEM"); });
        // The event is logged before the check, so a refused exit still leaves its entry. A number
        // of -1 throws, while 0 is accepted.
        SetDefIntExit(QStringLiteral("NUMEROBEM"), [this](TnField& f) {
            eventos_ << QStringLiteral("exit NUMEROBEM");
            if (f.AsInteger() < 0)
                throw EnField(&f, QStringLiteral("Número do bem inválido!"));
        });
        SetDefIntEnter(QStringLiteral("DESCRICAO"), [this](TnField&) { eventos_ << QStringLiteral("enter DESCRICAO"); });
        SetDefIntExit(QStringLiteral("DESCRICAO"), [this](TnField&) { eventos_ << QStringLiteral("exit DESCRICAO"); });
        // The entry carries the new text as well, for example "change DESCRICAO=Mesa".
        SetDefIntChange(QStringLiteral("DESCRICAO"), [this](TnField& f) { eventos_ << QStringLiteral("change DESCRICAO=") + f.AsString(); });
    }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA;CODIGOBEM"); }
    // The register answers 1; the two queries below answer 2.
    int PegarTipoObjeto() override { return 1; }
    // The number is asked of the connection for company 1, not drawn from a generator as CODIGOBEM
    // is. When IsSugerir declines, the field is left as it stands.
    void ConfigurarAutoValor() override {
        if (IsSugerir(QStringLiteral("NUMEROBEM")))
            nClientDataSet()
                .FieldByName(QStringLiteral("NUMEROBEM"))
                .SetAsLargeInt(
                    conexao().PegarProximoCodigo(QStringLiteral("EXBEM"), QStringLiteral("NUMEROBEM"), QStringLiteral("CODIGOEMPRESA = 1")));
    }
    // The base checks run first, so their errors come before this one. The text is trimmed only
    // for the test: three spaces are refused like an empty description, but a stored value keeps
    // its spaces.
    void ValidarDado() override {
        TnDMClientDataSet::ValidarDado();
        TnField& d = nClientDataSet().FieldByName(QStringLiteral("DESCRICAO"));
        if (d.AsString().trimmed().isEmpty())
            throw EnField(&d, QStringLiteral("Informe a descrição do bem."));
    }
    // Entries are appended in the order they happen and nothing here empties the list, so a test
    // comparing it must allow for earlier entries.
    QStringList eventos_;
};

// The paired query: every asset, "Baixado" ones hidden unless asked for.
class DCBem : public TnDMClientDataSet {
public:
    explicit DCBem(QObject* owner = nullptr) : TnDMClientDataSet(owner) {
        TnFormDefinicao& d = Definicao();
        // SITUACAO has to stay in the SELECT, because the inactive rule below is decided on it.
        d.sql = QStringLiteral(
            "Select t_t.CODIGOBEM, t_t.NUMEROBEM, t_t.DESCRICAO, t_t.VALOR, t_t.SITUACAO from EXBEM t_t ORDER BY t_t.NUMEROBEM");
        d.caption = QStringLiteral("Consulta de Bens");
        d.cadCons = QStringLiteral("nExDMBem");
        d.tipoForm = TipoForm::ConGridInativo;
        // Works as a pair with valoresInativos: a row with SITUACAO 3 counts as inactive, one with
        // 1 does not.
        d.camposStatusInativo = QStringLiteral("SITUACAO");
        d.valoresInativos = QStringLiteral("3");
        d.campo(QStringLiteral("CODIGOBEM")).label = QStringLiteral("Código");
        d.campo(QStringLiteral("NUMEROBEM")).label = QStringLiteral("Número Bem");
        d.campo(QStringLiteral("DESCRICAO")).label = QStringLiteral("Descrição");
        d.campo(QStringLiteral("VALOR")).label = QStringLiteral("Valor");
        d.campo(QStringLiteral("VALOR")).formatoExibicao = QStringLiteral("#,##0.00");
        d.campo(QStringLiteral("SITUACAO")).label = QStringLiteral("Situação");
        d.campo(QStringLiteral("SITUACAO")).nomesValores = QStringLiteral("Ativo=1;Baixado=3");
    }
    // CODIGOEMPRESA is not selected here, so the key is the asset code alone, unlike the two-part
    // key of DMBem.
    QString ChavePrimaria() override { return QStringLiteral("CODIGOBEM"); }
    int PegarTipoObjeto() override { return 2; }
};

// A classified chart of groups: synthetic levels over analytic ones.
class DCGrupo : public TnDMClientDataSet {
public:
    explicit DCGrupo(QObject* owner = nullptr) : TnDMClientDataSet(owner) {
        TnFormDefinicao& d = Definicao();
        // Sorting by classification puts a group ahead of those below it, as a prefix sorts first:
        // "1" comes before "1.01".
        d.sql = QStringLiteral("Select t_t.CODIGOGRUPO, t_t.CLASSIFICACAO, t_t.DESCRICAO, t_t.TIPO from EXGRUPO t_t ORDER BY t_t.CLASSIFICACAO");
        d.caption = QStringLiteral("Grupos de Bens");
        d.tipoForm = TipoForm::ConGridPlanos;
        d.campo(QStringLiteral("CODIGOGRUPO")).label = QStringLiteral("Código");
        d.campo(QStringLiteral("CLASSIFICACAO")).label = QStringLiteral("Classificação");
        d.campo(QStringLiteral("DESCRICAO")).label = QStringLiteral("Descrição");
        d.campo(QStringLiteral("TIPO")).label = QStringLiteral("Tipo");
        d.campo(QStringLiteral("TIPO")).nomesValores = QStringLiteral("Sintético=1;Analítico=2");
    }
    QString ChavePrimaria() override { return QStringLiteral("CODIGOGRUPO"); }
    int PegarTipoObjeto() override { return 2; }
};

}  // namespace exemplo
