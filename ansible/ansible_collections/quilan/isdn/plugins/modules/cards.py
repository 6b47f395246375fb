#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: cards
short_description: List the Quilan ISDN T/A cards of a host
version_added: 1.0.0
description:
  - Runs a detection pass over the COM ports of the managed host with C(quilanctl list --json)
    and returns the cards found, with their firmware version and region.
  - Changes nothing on the cards; the shared card list of the system root is updated as the
    applet's detection pass would update it.
extends_documentation_fragment:
  - quilan.isdn.quilanctl
notes:
  - Supports check mode; it changes nothing in either mode.
author:
  - Quilan ISDN T/A maintainers (@quilan)
'''

EXAMPLES = r'''
- name: Find the adapters
  quilan.isdn.cards:
  register: found

- name: Show the ports of the North American cards
  ansible.builtin.debug:
    msg: "{{ found.cards | selectattr('Region', 'equalto', 'North America') | map(attribute='Port') | list }}"
'''

RETURN = r'''
cards:
  description: The cards found, in the order of their ports, as C(quilanctl list --json) gives them.
  returned: always
  type: list
  elements: dict
  contains:
    Port:
      description: The COM port, C(COM1) to C(COM10).
      type: str
      sample: COM3
    Card:
      description: The product.
      type: str
      sample: Quilan ISDN T/A
    Firmware:
      description: The firmware version.
      type: str
      sample: 3.11.02
    Major:
      description: The version's first number.
      type: int
      sample: 3
    Minor:
      description: The version's second number.
      type: int
      sample: 11
    Build:
      description: The version's build text.
      type: str
      sample: "02"
    Region:
      description: The firmware's region, C(North America) or C(International).
      type: str
      sample: North America
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quilan.isdn.plugins.module_utils.quilanctl import (
    COMMON_OPTIONS, Quilanctl)


def main():
    module = AnsibleModule(argument_spec=dict(COMMON_OPTIONS), supports_check_mode=True)
    quilanctl = Quilanctl(module)
    rc, cards = quilanctl.json(['list', '--json'])
    if rc != 0:
        quilanctl.fail(rc, '', 'quilanctl list failed')
    module.exit_json(changed=False, cards=cards)


if __name__ == '__main__':
    main()
