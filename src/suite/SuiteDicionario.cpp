// The dictionary's code entries of the suite's registers, pointed at the look-ups built here.
#include "fields/Dicionario.h"

namespace {

using Tipo = TnDefinicao::TipoDado;

// Starts from the entry already in the dictionary, so that the changes below replace single
// properties and keep the others; a blank definition serves when there is none.
TnDefinicao entradaOuNova(const QString& nome) { return TnDicionario::Entrada(nome).value_or(TnDefinicao()); }

// Builds an entry from nothing, unlike entradaOuNova: whatever an earlier entry of the same name
// held is not carried over. The valid characters admit digits only, so neither a sign nor a
// separator can be typed.
TnDefinicao codigo(Tipo tipo, int digitos, const QString& label, const QString& modulo, const QString& chaves, const QString& resultado,
                   const QString& filtro = {}) {
    TnDefinicao d;
    d.tipo = tipo;
    d.controle = TnDefinicao::Controle::LinkEdit;
    d.digitos = digitos;
    d.label = label;
    d.caracteresValidos = QStringLiteral("0123456789");
    d.lookup.modulo = modulo;
    d.lookup.chaves = chaves;
    d.lookup.campoResultado = resultado;
    d.lookup.filtro = filtro;
    return d;
}

// Each entry is fetched, changed and then registered again, because the changes are made on a
// local copy. The key lists follow the primary keys of the tables, company first where codes are
// numbered per company.
void registrar() {
    TnDefinicao conta = entradaOuNova(QStringLiteral("CONTACTB"));
    conta.lookup.modulo = QStringLiteral("nLuxDCPlanoEspec");
    conta.lookup.chaves = QStringLiteral("CODIGOEMPRESA;CONTACTB");
    conta.lookup.campoResultado = QStringLiteral("DESCRCONTA");
    TnDicionario::Register(QStringLiteral("CONTACTB"), conta);
    // The same definition under a second name: a later change to one entry does not reach the
    // other.
    TnDicionario::Register(QStringLiteral("CONTACTBIMOB"), conta);
    // Where only an analytic account (or cost centre) may go.
    TnDefinicao analitica = conta;
    // Copied after the look-up was filled in, so only the filter differs. The test is "not '1'"
    // and not "equal to '2'", the same rule PegarContasAnaliticas uses for analytic accounts.
    analitica.lookup.filtro = QStringLiteral("TIPOCONTA <> '1'");
    TnDicionario::Register(QStringLiteral("CONTACTBANALITICA"), analitica);

    TnDefinicao centro = entradaOuNova(QStringLiteral("CODIGOCENTROCUSTO"));
    centro.lookup.modulo = QStringLiteral("nLuxDCCentroCusto");
    centro.lookup.chaves = QStringLiteral("CODIGOEMPRESA;CODIGOCENTROCUSTO");
    centro.lookup.campoResultado = QStringLiteral("DESCRCENTROCUSTO");
    TnDicionario::Register(QStringLiteral("CODIGOCENTROCUSTO"), centro);
    // The same pair as for accounts: the plain name offers the whole chart, the second one leaves
    // out the synthetic rows.
    TnDefinicao centroAnalitico = centro;
    centroAnalitico.lookup.filtro = QStringLiteral("TIPOCENTROCUSTO <> '1'");
    TnDicionario::Register(QStringLiteral("CODIGOCENTROCUSTOANALITICO"), centroAnalitico);

    TnDefinicao modelo = entradaOuNova(QStringLiteral("CDMODELOSPED"));
    modelo.lookup.modulo = QStringLiteral("nOrqDCModeloDocumento");
    // The entry is called CDMODELOSPED, but the key column to search is CDMODELO.
    modelo.lookup.chaves = QStringLiteral("CDMODELO");
    modelo.lookup.campoResultado = QStringLiteral("DESCRMODELO");
    TnDicionario::Register(QStringLiteral("CDMODELOSPED"), modelo);

    // Numbers of the accounting entries, as the grids name them.
    TnDefinicao transacao = entradaOuNova(QStringLiteral("TRANSCTB"));
    // Only the label changes; type, width and any look-up stay as they were.
    transacao.label = QStringLiteral("Transação Contábil");
    TnDicionario::Register(QStringLiteral("TRANSCTB"), transacao);
    TnDefinicao chave = entradaOuNova(QStringLiteral("CHAVELCTOCTB"));
    chave.label = QStringLiteral("Chave do Lançamento");
    TnDicionario::Register(QStringLiteral("CHAVELCTOCTB"), chave);

    // People are not divided by company, so the code alone is the key.
    TnDicionario::Register(QStringLiteral("CODIGOPESSOA"), codigo(Tipo::Integer, 10, QStringLiteral("Pessoa"), QStringLiteral("nOrqDCPessoa"),
                                                                  QStringLiteral("CODIGOPESSOA"), QStringLiteral("NOMEPESSOA")));
    // History codes repeat from company to company, so the look-up needs the company as well.
    TnDicionario::Register(QStringLiteral("CODIGOHISTCTB"),
                           codigo(Tipo::Integer, 6, QStringLiteral("Histórico Contábil"), QStringLiteral("nLuxDCHistoricoCtb"),
                                  QStringLiteral("CODIGOEMPRESA;CODIGOHISTCTB"), QStringLiteral("DESCRHISTCTB")));
}

// The constructor runs while the program or library loads, before any form asks for an entry. The
// dictionary must therefore accept calls during static initialisation, and nothing here may rely
// on objects set up later. In a static library the linker may drop this object file when nothing
// refers to it, and the entries with it.
const struct Registrar {
    Registrar() { registrar(); }
} registrador;

}  // namespace
