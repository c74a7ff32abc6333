#include "launcher/nRukJobCadastro.h"

#include "base/JobCadastro.h"
#include "db/Connection.h"
#include "db/Schema.h"

void TnRukJobCadastro::DepoisConverter(Connection& sender) {
    // A database converted without the job table (a test's own schema) has no jobs to keep.
    if (sender.tableExists(QStringLiteral("RUK_JOBCADASTRO")))
        TnInserirOuAtualizarJobCadastroPadrao::Executar(sender);
}

void TnRukJobCadastro::InstalarDepoisConverter() {
    static int instalacoes = 0;
    if (instalacoes++ > 0)
        return;
    Conversao::FDepoisConverter([](Connection& conn) { TnRukJobCadastro::DepoisConverter(conn); });
}

namespace {
const bool instalado = [] {
    TnRukJobCadastro::InstalarDepoisConverter();
    return true;
}();
}  // namespace
