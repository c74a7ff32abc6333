/*
 * Builds the register and the look-up of people from one select and one field set, so a change to
 * a column or limit reaches both. Their cadCons entries name each other, and static registrars
 * publish both classes by name. On validation the register runs the shared checks, then tests the
 * tax number by its count of digits.
 */
#include "suite/nOrqDMPessoa.h"

#include "data/EnField.h"
#include "registry/Registry.h"

namespace {
const QString kSql = QStringLiteral("Select t_t.CODIGOPESSOA, t_t.NOMEPESSOA, t_t.INSCRFEDERAL from PESSOA t_t ORDER BY t_t.CODIGOPESSOA");

void definirCampos(TnFormDefinicao& d) {
    TnDefinicao& codigo = d.campo(QStringLiteral("CODIGOPESSOA"));
    codigo.label = QStringLiteral("Código");
    codigo.requerido = true;
    codigo.autoIncremento = true;
    codigo.caracteresValidos = QStringLiteral("0123456789");
    TnDefinicao& nome = d.campo(QStringLiteral("NOMEPESSOA"));
    nome.label = QStringLiteral("Nome");
    nome.requerido = true;
    nome.tamanho = 100;
    TnDefinicao& inscr = d.campo(QStringLiteral("INSCRFEDERAL"));
    inscr.label = QStringLiteral("CNPJ/CPF");
    // Eighteen characters hold a fully punctuated CNPJ: 14 digits plus two dots, a slash and a
    // hyphen.
    inscr.tamanho = 18;
    inscr.caracteresValidos = QStringLiteral("0123456789./-");
}

const nClassRegistrar<TnOrqDMPessoa> regCadastro("TnOrqDMPessoa");
const nClassRegistrar<TnOrqDCPessoa> regConsulta("TnOrqDCPessoa");
}  // namespace

TnOrqDMPessoa::TnOrqDMPessoa(QObject* owner)
    : TnSuiteDMCadastro(owner, QStringLiteral("Pessoas"), 8, QStringLiteral("Já existe uma pessoa com o código %1.")) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Pessoas");
    d.cadCons = QStringLiteral("nOrqDCPessoa");
    d.podeAlterarChave = false;
    definirCampos(d);
}

void TnOrqDMPessoa::ValidarDado() {
    TnSuiteDMCadastro::ValidarDado();
    TnField& inscr = nClientDataSet().FieldByName(QStringLiteral("INSCRFEDERAL"));
    qsizetype digitos = 0;
    for (QChar c : inscr.AsString())
        digitos += c.isDigit() ? 1 : 0;
    // Punctuation is not counted, so a CPF passes with or without it: 11 digits either way. Blank
    // text passes because the field is optional, while "./-" alone counts 0 digits and is refused.
    if (!inscr.AsString().trimmed().isEmpty() && digitos != 11 && digitos != 14)
        throw EnField(&inscr, QStringLiteral("CNPJ/CPF inválido: informe 14 dígitos para o CNPJ ou 11 para o CPF."));
}

TnOrqDCPessoa::TnOrqDCPessoa(QObject* owner) : TnSuiteDCConsulta(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = kSql;
    d.caption = QStringLiteral("Pessoas");
    d.cadCons = QStringLiteral("nOrqDMPessoa");
    d.tipoForm = TipoForm::ConGrid;
    definirCampos(d);
}
