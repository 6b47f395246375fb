#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: ports
short_description: Map a COM port of the Quilan ISDN T/A tool to a serial device
version_added: 1.0.0
description:
  - Maps one of the tool's COM ports, C(COM1) to C(COM10), to a serial device of the managed
    host, or removes the mapping, with C(quilanctl ports).
  - Changes the map only when the port does not already lead to that device.
options:
  port:
    description: The COM port, C(COM1) to C(COM10).
    type: str
    required: true
  device:
    description:
      - The serial device, for example C(/dev/ttyUSB0). quilanctl maps it by its stable name
        under C(/dev/serial/by-id) when it has one.
      - Required when I(state=present).
    type: path
  state:
    description: Whether the port is mapped (C(present)) or not (C(absent)).
    type: str
    choices: [present, absent]
    default: present
extends_documentation_fragment:
  - quilan.isdn.quilanctl
notes:
  - Supports check mode.
author:
  - Quilan ISDN T/A maintainers (@quilan)
'''

EXAMPLES = r'''
- name: The USB adapter is COM3
  quilan.isdn.ports:
    port: COM3
    device: /dev/ttyUSB0

- name: COM4 no longer exists
  quilan.isdn.ports:
    port: COM4
    state: absent
'''

RETURN = r'''
before:
  description: The device the port led to before the task, or null.
  returned: success
  type: str
  sample: /dev/serial/by-id/usb-FTDI_FT232R-if00-port0
after:
  description: The device the port leads to after the task (in check mode, would lead to).
  returned: success
  type: str
  sample: /dev/serial/by-id/usb-FTDI_FT232R-if00-port0
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quilan.isdn.plugins.module_utils.quilanctl import (
    COMMON_OPTIONS, Quilanctl)


def port_map(quilanctl):
    """{COMn: device or None} as `quilanctl ports` lists it."""
    rc, out, err = quilanctl.run(['ports'])
    if rc != 0:
        quilanctl.fail(rc, out, err)
    devices = {}
    for line in out.splitlines():
        fields = line.split(None, 1)
        if len(fields) == 2 and fields[0].upper().startswith('COM'):
            devices[fields[0].upper()] = None if fields[1] == '-' else fields[1]
    return devices


def same_device(mapped, wanted):
    return mapped is not None and os.path.realpath(mapped) == os.path.realpath(wanted)


def main():
    options = dict(COMMON_OPTIONS)
    options.update(
        port=dict(type='str', required=True),
        device=dict(type='path'),
        state=dict(type='str', choices=['present', 'absent'], default='present'),
    )
    module = AnsibleModule(argument_spec=options, supports_check_mode=True,
                           required_if=[('state', 'present', ('device',))])
    quilanctl = Quilanctl(module)
    port = module.params['port'].upper()
    device = module.params['device']
    present = module.params['state'] == 'present'
    before = port_map(quilanctl).get(port)
    if present and same_device(before, device) or not present and before is None:
        module.exit_json(changed=False, before=before, after=before)
    if module.check_mode:
        module.exit_json(changed=True, before=before, after=device if present else None)
    rc, out, err = quilanctl.run(['ports', '%s=%s' % (port, device if present else '')])
    if rc != 0:
        quilanctl.fail(rc, out, err)
    module.exit_json(changed=True, before=before, after=port_map(quilanctl).get(port))


if __name__ == '__main__':
    main()
