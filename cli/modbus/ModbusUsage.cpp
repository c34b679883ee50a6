#include "cli/modbus/ModbusUsage.h"

#include "ports/PortNames.h"

namespace quillon {

std::string ModbusUsageLine()
{
    return "usage: quillon-modbus -p<n> -a<slave> [--baud=<n>] [--parity=none|odd|even] "
           "[--stop=1|2] [--ascii] [--timeout=<ms>] [--retries=<n>] <request> [arguments]\n"
           "       quillon-modbus --device=<path|URL> -a<slave> [options] <request> [arguments]\n";
}

std::string ModbusHelpText()
{
    return ModbusUsageLine() +
           "\n"
           "A Modbus master for service work: sends one request to a device on a serial\n"
           "port and prints the answer.\n"
           "\n"
           "Options:\n"
           "  -p<n>, -p <n>      COM port number, 1 to 255 (Ports, below)\n"
           "  --device=<path>|<URL>\n"
           "                     the device by its path (/dev/ttyUSB0; on Windows COM3\n"
           "                     or \\\\.\\COM3) or a network port's URL, instead of -p\n"
           "  -a<slave>, -a <slave>\n"
           "                     device address, 1 to 247 (not needed for raw; 0, the\n"
           "                     broadcast, gets no answer)\n"
           "  --baud=<n>         line speed, a standard rate from 50 to 1000000\n"
           "                     (default 9600; 8 data bits)\n"
           "  --parity=<p>       none (default), odd or even\n"
           "  --stop=1|2         stop bits (default 2)\n"
           "  --ascii            Modbus ASCII framing instead of RTU\n"
           "  --timeout=<ms>     response time-out, 1 to 600000 (default 500)\n"
           "  --retries=<n>      attempts per request, 0 to 65535 (default 1: no retry;\n"
           "                     0 is one attempt too)\n"
           "  -h, --help         this text\n"
           "  --version          print the program's version and exit\n"
           "\n"
           "Requests (numbers in decimal or with 0x in hex):\n"
           "  read-coils ADDR COUNT            function 1; prints \"<address> <0|1>\" per coil\n"
           "                                   (COUNT 1 to 2000)\n"
           "  read-inputs ADDR COUNT           function 2; prints \"<address> <0|1>\" per input\n"
           "                                   (COUNT 1 to 2000)\n"
           "  read-holding ADDR COUNT          function 3; prints \"<address> <value>\" per\n"
           "                                   register (COUNT 1 to 125)\n"
           "  read-input-registers ADDR COUNT  function 4; as read-holding\n"
           "  write-coil ADDR 0|1              function 5; switches one coil\n"
           "  write-register ADDR VALUE        function 6; writes one register\n"
           "  write-coils ADDR BIT...          function 15; writes consecutive coils (0|1 each,\n"
           "                                   1 to 1968 of them)\n"
           "  write-registers ADDR VALUE...    function 16; writes consecutive registers\n"
           "                                   (1 to 123 of them)\n"
           "  echo                             function 8, sub-function 0: the device must\n"
           "                                   echo the request\n"
           "  identify                         function 43/14: prints vendor, product code\n"
           "                                   and revision, one per line\n"
           "  raw HEXBYTE...                   sends the bytes (the address 1 to 247 first,\n"
           "                                   then the function code and data, without\n"
           "                                   CRC; 2 to 254 bytes, \"11\" or \"0x11\") and\n"
           "                                   prints the reply bytes in hex (without CRC)\n"
           "\n"
           "Writes and echo print nothing when the device confirms them.\n"
           "\n"
           "Ports: " + std::string(PortNamingHelp()) + "\n" +
           "Addresses and values are 0 to 65535. Every number outside what its option or\n"
           "request takes, and an address range past 65535, is refused with exit status 2,\n"
           "the limit named, before the port is opened.\n"
           "\n"
           "Exit status: 0 success; 1 the port could not be opened or the request failed\n"
           "(the status text and number go to standard error; an identification with\n"
           "fewer than three objects fails too); 2 bad arguments.\n";
}

}  // namespace quillon
