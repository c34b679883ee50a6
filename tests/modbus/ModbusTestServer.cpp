// quillon-modbus-testserver: a libmodbus RTU slave on a pseudo-terminal, the
// independent peer of the Modbus tests. Prints the terminal's slave path as its
// first line, then serves until it is terminated.
//
//   quillon-modbus-testserver [--slave=<id>] [--objects=<0..3>]
//
// Map (addresses 0-199 of every table, exception 2 beyond): coil i is on when i
// is a multiple of 3, discrete input i when i is odd, holding register i holds
// 100 + i, input register i holds 1000 + 2i. Diagnostics sub-function 0 echoes;
// device identification (43/14) lists the first --objects of "Kestrana",
// "QM-100" and "2.4.1".

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <modbus/modbus.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "devsim/PtyPair.h"

namespace {

constexpr int kPoints = 200;

struct Options {
    int slave = 1;
    int objects = 3;
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--slave=", 8) == 0) {
            options.slave = std::atoi(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--objects=", 10) == 0) {
            options.objects = std::atoi(argv[i] + 10);
        }
    }
    return options;
}

void FillMap(modbus_mapping_t* map)
{
    for (int i = 0; i < kPoints; ++i) {
        map->tab_bits[i] = (i % 3 == 0) ? 1 : 0;
        map->tab_input_bits[i] = (i % 2 == 1) ? 1 : 0;
        map->tab_registers[i] = static_cast<uint16_t>(100 + i);
        map->tab_input_registers[i] = static_cast<uint16_t>(1000 + 2 * i);
    }
}

std::vector<uint8_t> IdentificationReply(uint8_t slave, int objects)
{
    static const char* const kObjects[] = {"Kestrana", "QM-100", "2.4.1"};
    std::vector<uint8_t> reply{slave, 0x2B, 0x0E, 0x01, 0x01, 0x00, 0x00,
                               static_cast<uint8_t>(objects)};
    for (int id = 0; id < objects && id < 3; ++id) {
        const size_t length = std::strlen(kObjects[id]);
        reply.push_back(static_cast<uint8_t>(id));
        reply.push_back(static_cast<uint8_t>(length));
        reply.insert(reply.end(), kObjects[id], kObjects[id] + length);
    }
    return reply;
}

// CRC-16/MODBUS, bit by bit: kept apart from the master's table-driven one.
uint16_t Crc16(const uint8_t* data, size_t length)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// One RTU frame: the bytes up to the first silence of 20 ms. libmodbus's own
// receiver cannot frame functions it does not know (8 and 43), so the server
// frames the queries itself and lets libmodbus answer them.
int ReceiveFrame(int fd, uint8_t* frame, int capacity)
{
    int length = 0;
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, length == 0 ? -1 : 20);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0 || (ready > 0 && !(pfd.revents & POLLIN))) {
            return -1;
        }
        if (ready == 0) {
            return length;
        }
        const ssize_t n = read(fd, frame + length, static_cast<size_t>(capacity - length));
        if (n > 0) {
            length += static_cast<int>(n);
        }
        if (length == capacity) {
            return length;
        }
    }
}

bool FrameIsGood(const uint8_t* frame, int length, int slave)
{
    if (length < 4 || (frame[0] != slave && frame[0] != 0)) {
        return false;
    }
    const uint16_t crc = Crc16(frame, static_cast<size_t>(length - 2));
    return frame[length - 2] == (crc & 0xFF) && frame[length - 1] == (crc >> 8);
}

// Answers what libmodbus's own server does not know; false for the rest.
bool ReplyCustom(modbus_t* ctx, const uint8_t* query, int length, const Options& options)
{
    const int pdu = length - 2;  // without the CRC
    if (query[1] == 0x08 && pdu >= 4 && query[2] == 0 && query[3] == 0) {
        modbus_send_raw_request(ctx, query, pdu);
        return true;
    }
    if (query[1] == 0x2B && pdu >= 3 && query[2] == 0x0E) {
        const std::vector<uint8_t> reply = IdentificationReply(query[0], options.objects);
        modbus_send_raw_request(ctx, reply.data(), static_cast<int>(reply.size()));
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    // The pair keeps the slave end open, so the master sees no hang-up between clients.
    const quillon::CPtyPair pty(quillon::CPtyPair::SlaveLine::Raw, quillon::CPtyPair::MasterIo::Blocking);
    const int master = pty.Master();
    const char* name = pty.SlavePath().c_str();
    modbus_t* ctx = modbus_new_rtu(name, 9600, 'N', 8, 2);
    modbus_mapping_t* map = modbus_mapping_new(kPoints, kPoints, kPoints, kPoints);
    if (ctx == nullptr || map == nullptr) {
        std::fprintf(stderr, "libmodbus: %s\n", modbus_strerror(errno));
        return 1;
    }
    FillMap(map);
    modbus_set_slave(ctx, options.slave);
    modbus_set_socket(ctx, master);  // serve the master end of the terminal
    std::printf("%s\n", name);
    std::fflush(stdout);
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    for (;;) {
        const int length = ReceiveFrame(master, query, MODBUS_RTU_MAX_ADU_LENGTH);
        if (length < 0) {
            break;
        }
        if (FrameIsGood(query, length, options.slave) &&
            !ReplyCustom(ctx, query, length, options)) {
            modbus_reply(ctx, query, length, map);
        }
    }
    modbus_mapping_free(map);
    modbus_free(ctx);
    return 0;
}
