/*
 * Sets up the register of write-offs, whose rows must name an existing item and carry a user
 * stamp. The constructor describes the fields through two small helpers, one for quantities and
 * one for money, and hooks the stamp to the dataset's BeforePost event. ConfigurarAutoValor stamps
 * as well when automatic values are set. ValidarDado then looks the item up by company and number
 * and rejects the row if it is not there.
 */
#include "legacy/charges/nRukDMPatrimonioObjBaixa.h"

#include "base/RukDMObjetoCabecalho.h"
#include "data/EnField.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "base/CarimboUsuario.h"
#include "registry/Registry.h"

namespace {

// Every quantity is required and at most 999,999,999, which fits the 32-bit integer column. The
// minimum is 1 unless the caller passes another, so zero is refused by default.
void quantidade(TnDefinicao& d, const QString& label, const QString& mensagem, const QString& hint, int minimo = 1) {
    d.label = label;
    d.requerido = true;
    d.minimo = minimo;
    d.maximo = 999999999;
    d.mensagemFaixa = mensagem;
    d.hint = hint;
}

// Eighteen digits with two decimals match the Numeric(18, 2) columns of the table; widening one
// side means widening the other.
void dinheiro(TnDefinicao& d, const QString& label, const QString& hint) {
    d.label = label;
    d.requerido = true;
    d.digitos = 18;
    d.decimais = 2;
    d.hint = hint;
}

}  // namespace

TnRukDMPatrimonioObjBaixa::TnRukDMPatrimonioObjBaixa(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CONTACTB,t_t.SEQ,t_t.TIPOBAIXA,"
        "t_t.DATABAIXA,t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.QUANTIDADEBAIXA,t_t.VALORBAIXA,t_t.SUMARIABAIXA,"
        "t_t.CODIGOUSUARIO,t_t.DATAHORAUSUARIO,t_t.ORIGEMDADO,t_t.BAIXA "
        "from PATRIMONIOOBJBAIXA t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.SEQ");
    d.caption = QStringLiteral("Patrimônio - Baixas");
    d.ordem = QStringLiteral("CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ");
    // The key is made of company, item and SEQ, so a stored write-off cannot be moved to another
    // item by editing it; it has to be deleted and entered again.
    d.podeAlterarChave = false;
    d.menus = {
        {QStringLiteral("Patrimônio - Baixas"), QStringLiteral("02 Movimentos\\01 Patrimônio"), {}, QStringLiteral("nRuk"), -1, 10, true}};

    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    d.campo(QStringLiteral("CODIGOESTAB")).requerido = true;
    d.campo(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).requerido = true;
    d.campo(QStringLiteral("CONTACTB")).requerido = true;
    TnDefinicao& seq = d.campo(QStringLiteral("SEQ"));
    seq.requerido = true;
    seq.autoIncremento = true;  // the next write-off of the item row when left empty
    TnDefinicao& tipo = d.campo(QStringLiteral("TIPOBAIXA"));
    tipo.label = QStringLiteral("Tipo da Baixa");
    tipo.requerido = true;
    tipo.controle = TnDefinicao::Controle::Combo;
    // The number after each name is what TIPOBAIXA stores, so a transfer is saved as 3. Reordering
    // the list is harmless, renumbering it changes the meaning of stored rows.
    tipo.nomesValores = QStringLiteral("Venda=1;Perda=2;Transferência=3;Aglutinação=4");
    tipo.hint = QStringLiteral("Informe o tipo da baixa");
    TnDefinicao& data = d.campo(QStringLiteral("DATABAIXA"), QStringLiteral("DICDATA"));
    data.label = QStringLiteral("Data Baixa");
    data.requerido = true;
    data.hint = QStringLiteral("Informe a data de ocorrência da baixa");
    quantidade(d.campo(QStringLiteral("QUANTIDADE")), QStringLiteral("Quantidade de Patrimônio"), QStringLiteral("Quantidade inválida!"),
               QStringLiteral("Informe a quantidade de itens atual do patrimônio"));
    dinheiro(d.campo(QStringLiteral("VALORPATRIMONIO")), QStringLiteral("Valor de Patrimônio"),
             QStringLiteral("Informe o valor atual de patrimônio (avaliação ou reavalição)"));
    // With the minimum of 0, a write-off of 500.00 with quantity 0 is accepted, while the item's
    // own QUANTIDADE above still needs at least 1. The field stays required, so the zero must be
    // given.
    quantidade(d.campo(QStringLiteral("QUANTIDADEBAIXA")), QStringLiteral("Quantidade da Baixa"),
               QStringLiteral("Quantidade da Baixa inválida!"), QStringLiteral("Informe a quantidade de itens da baixa"),
               0);  // a partial write-off by value takes no quantity
    dinheiro(d.campo(QStringLiteral("VALORBAIXA")), QStringLiteral("Valor da Baixa"), QStringLiteral("Informe o valor da baixa"));
    TnDefinicao& sumaria = d.campo(QStringLiteral("SUMARIABAIXA"));
    sumaria.label = QStringLiteral("Sumária da Baixa");
    sumaria.tamanho = 100;
    sumaria.hint = QStringLiteral("Descreve a sumária da baixa");
    // Required, yet neither shown nor imported: their values come from the stamp, and a row that
    // missed it would have no other source for them.
    for (const char* nome : {"CODIGOUSUARIO", "DATAHORAUSUARIO"}) {
        TnDefinicao& c = d.campo(QString::fromLatin1(nome));
        c.requerido = true;
        c.visivel = false;
        c.naoImportar = true;
    }
    // Hidden like the two stamp fields, but not closed to imports by naoImportar.
    TnDefinicao& origem = d.campo(QStringLiteral("ORIGEMDADO"));
    origem.requerido = true;
    origem.visivel = false;
    // May stay null in the table, so it is hidden without being required.
    d.campo(QStringLiteral("BAIXA")).visivel = false;

    // A change of a stored row is stamped too, not only a new one.
    eventos.BeforePost = [this](TnClientDataSet&) { CarimboUsuario::Carimbar(*this); };
}

void TnRukDMPatrimonioObjBaixa::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDMPatrimonioObjBaixa"), actions, handler, modulos,
                           QStringLiteral("02 Movimentos\\01 Patrimônio"), QStringLiteral("Patrimônio - Baixas"), 10, false);
}

// The stamp comes after the inherited automatic values, so that it is not overwritten by them.
void TnRukDMPatrimonioObjBaixa::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    CarimboUsuario::Carimbar(*this);
}

void TnRukDMPatrimonioObjBaixa::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    TnField& item = ds.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
    // The table has no foreign key to the item rows, so a wrong number would otherwise be stored
    // unnoticed. The item is read as a large integer because its column is a BigInt. The exception
    // carries the item field, which ties the message to the entry at fault.
    if (!TnRukDMObjetoCabecalho::ExisteObjeto(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger(), item.AsLargeInt()))
        throw EnField(&item, QStringLiteral("Item não cadastrado nesta empresa!"));
}

static const nClassRegistrar<TnRukDMPatrimonioObjBaixa> reg("TnRukDMPatrimonioObjBaixa");
