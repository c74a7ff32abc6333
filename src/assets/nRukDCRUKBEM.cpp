/*
 * Sets up the asset query. The constructor builds the SELECT from kColunas and then borrows the
 * field definitions of a temporary TnRukDMRUKBEM, so both screens label and list the columns
 * alike. A name added to kColunas therefore reaches the SQL and the copied definitions together.
 * AntesConfigurar and DepoisConfigurar adjust what the form shows of the situation, and a deletion
 * from the grid goes through the register's static checks, which raise an exception to stop it.
 */
#include "assets/nRukDCRUKBEM.h"

#include "base/RukAcoes.h"
#include "assets/nRukDMRUKBEM.h"
#include "registry/Registry.h"

namespace {
const QStringList kColunas{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("DESCRISAO"),    QStringLiteral("CODIGOBEM"),
                           QStringLiteral("NUMEROBEM"),     QStringLiteral("ADICAO"),       QStringLiteral("NUMEROCHAPEIRA"),
                           QStringLiteral("DATAAQUISICAO"), QStringLiteral("QUANTIDADE"),   QStringLiteral("VALOR"),
                           QStringLiteral("SITUACAO"),      QStringLiteral("DATASITUACAO"), QStringLiteral("BEMAGLUTINADO")};
}  // namespace

TnRukDCRUKBEM::TnRukDCRUKBEM(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    QStringList colunas;
    for (const QString& c : kColunas)
        colunas << QStringLiteral("t_t.") + c;
    d.sql = QStringLiteral("Select %1 from RUKBEM t_t ORDER BY t_t.CODIGOEMPRESA, t_t.CODIGOBEM").arg(colunas.join(QStringLiteral(", ")));
    d.caption = QStringLiteral("Cadastro Bem");
    d.ordem = QStringLiteral("CODIGOEMPRESA,CODIGOBEM");
    d.cadCons = QStringLiteral("nRukDMRUKBEM");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.pacote = QStringLiteral("Pb");
    d.logChanges = false;
    d.pacoteRegistros = 500;
    d.menus = {{QStringLiteral("Cadastro Bem"), QStringLiteral("01 Cadastros\\00 Consultas"), {}, QStringLiteral("nRuk"), -1, 0, true},
               {QStringLiteral("Cadastro Bem"), QStringLiteral("00 Consultas"), {}, QStringLiteral("nKol"), 232, 3, true}};
    // The query grid with the inactive-row filter.
    d.tipoForm = TipoForm::ConGridInativo;
    // The same labels, widths and lists as the register's.
    const TnRukDMRUKBEM registro;
    for (const QString& c : kColunas)
        if (const TnDefinicao* r = registro.Definicao().find(c)) {
            // The whole definition is copied first and its expressions are cleared afterwards; in
            // the opposite order the copy would bring them back.
            TnDefinicao& minha = d.campo(c);
            minha = *r;
            minha.expressaoHabilitado.clear();
            minha.expressaoRequerido.clear();
            minha.expressaoValor.clear();
            minha.expressaoLimpar.clear();
        }
    nClientDataSet().AddCalcField(QStringLiteral("DESCRICAOCOMPLETA"), TnFieldType::String, 300);
    TnDefinicao& completa = d.campo(QStringLiteral("DESCRICAOCOMPLETA"));
    completa.visivel = false;
    // Sorts by number and then by addition, so 7/0, 7/1 and 8/0 come out in that order.
    nClientDataSet().AddIndex(QStringLiteral("CodigoEmpresa,NumeroBem"), QStringLiteral("NUMEROBEM;ADICAO"));
    eventos.OnCalcFields = [this](TnClientDataSet& ds) { nClientDataSetCalcFields(ds); };
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
}

void TnRukDCRUKBEM::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{12, {QStringLiteral("01 Cadastros\\00 Consultas"), QStringLiteral("Cadastro Bem"), 0, -1, false, {}}},
                     {4, {QStringLiteral("00 Consultas"), QStringLiteral("Cadastro Bem"), 3, 232, false, {}}}});
}

void TnRukDCRUKBEM::AntesConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::AntesConfigurar(form);
    // The definitions copied from the register have visivel = false for these two columns. They
    // are switched on in the definition and also on the dataset field, which may already exist by
    // now.
    for (const char* c : {"SITUACAO", "DATASITUACAO"}) {
        Definicao().campo(QString::fromLatin1(c)).visivel = true;
        if (TnField* f = nClientDataSet().FindField(QString::fromLatin1(c)))
            f->SetVisible(true);
    }
}

void TnRukDCRUKBEM::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Written-off (lost, sold, returned) and merged assets are hidden until asked for.
    Definicao().camposStatusInativo = QStringLiteral("SITUACAO;DATASITUACAO");
    // The codes are Perdido, Vendido, Devolvido and Aglutinado of the register's list. The
    // depreciated states 4, 5 and 6 are not among them, so a fully depreciated asset still shows.
    Definicao().valoresInativos = QStringLiteral("1;2;7;3");
}

void TnRukDCRUKBEM::nClientDataSetCalcFields(TnClientDataSet& ds) {
    // Number 12, addition 0 and description "Mesa" give "12 - 0 - Mesa". The credits query shows
    // this text as the result of its asset lookup.
    ds.FieldByName(QStringLiteral("DESCRICAOCOMPLETA"))
        .SetAsString(ds.FieldByName(QStringLiteral("NUMEROBEM")).AsString() + QStringLiteral(" - ")
                     + ds.FieldByName(QStringLiteral("ADICAO")).AsString() + QStringLiteral(" - ")
                     + ds.FieldByName(QStringLiteral("DESCRISAO")).AsString());
}

void TnRukDCRUKBEM::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    const qint64 codigo = ds.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt();
    // The date handed over is the earliest start of the asset's configurations, or the acquisition
    // date when there is none, exactly as the register computes it for its own deletions.
    TnRukDMRUKBEM::ValidarExclusao(codigo, ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger(),
                                   TnRukDMRUKBEM::DataVerificacao(codigo, ds.FieldByName(QStringLiteral("DATAAQUISICAO")).AsDate()));
}

static const nClassRegistrar<TnRukDCRUKBEM> reg("TnRukDCRUKBEM");
