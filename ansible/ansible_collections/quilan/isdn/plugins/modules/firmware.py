#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: firmware
short_description: Bring the firmware of a Quilan ISDN T/A to that of an ELM file
version_added: 1.0.0
description:
  - Checks an ELM firmware file and compares the card's firmware version and region with the
    file's, as the download does before it starts (C(quilanctl firmware --check)).
  - Downloads the file to the card (C(quilanctl firmware --yes)) only when the version or the
    region differs, or when I(force) is set.
options:
  port:
    description: The card's COM port, C(COM1) to C(COM10).
    type: str
    required: true
  elm:
    description: The ELM firmware file on the managed host.
    type: path
    required: true
  keep_profiles:
    description:
      - Read the card's profiles before the download and write them back after it, when the
        new firmware has the same region. New firmware otherwise starts with the factory
        profiles.
    type: bool
    default: true
  force:
    description: Download even when the card already runs the file's firmware.
    type: bool
    default: false
extends_documentation_fragment:
  - quilan.isdn.quilanctl
notes:
  - Supports check mode, in which the file and the card are compared and nothing is written.
author:
  - Quilan ISDN T/A maintainers (@quilan)
'''

EXAMPLES = r'''
- name: North American firmware 3.11.02 on COM3, profiles kept
  quilan.isdn.firmware:
    port: COM3
    elm: /usr/share/quilan/elm/ROM0NA.ELM

- name: Download again, with the factory profiles
  quilan.isdn.firmware:
    port: COM3
    elm: /usr/share/quilan/elm/ROM0NA.ELM
    force: true
    keep_profiles: false
'''

RETURN = r'''
before:
  description: The card's firmware before the task.
  returned: success
  type: dict
  contains:
    version:
      description: The firmware version.
      type: str
      sample: 3.10.05
    region:
      description: The firmware's region, C(North America) or C(International).
      type: str
      sample: North America
after:
  description: The card's firmware after the task (in check mode, what it would be).
  returned: success
  type: dict
  contains:
    version:
      description: The firmware version.
      type: str
      sample: 3.11.02
    region:
      description: The firmware's region.
      type: str
      sample: North America
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quilan.isdn.plugins.module_utils.quilanctl import (
    COMMON_OPTIONS, Quilanctl)


def main():
    options = dict(COMMON_OPTIONS)
    options.update(
        port=dict(type='str', required=True),
        elm=dict(type='path', required=True),
        keep_profiles=dict(type='bool', default=True),
        force=dict(type='bool', default=False),
    )
    module = AnsibleModule(argument_spec=options, supports_check_mode=True)
    quilanctl = Quilanctl(module)
    port, elm = module.params['port'], module.params['elm']
    check = ['firmware', '--check', '--json', port, elm]
    compared = quilanctl.one_card(check)
    before = dict(version=compared['CardVersion'], region=compared['CardRegion'])
    wanted = dict(version=compared['FileVersion'], region=compared['FileRegion'])
    download = compared['Differs'] or module.params['force']
    if not download:
        module.exit_json(changed=False, before=before, after=before)
    if module.check_mode:
        module.exit_json(changed=True, before=before, after=wanted)
    arguments = ['firmware', port, elm, '--yes']
    if module.params['keep_profiles']:
        arguments.append('--keep-profiles')
    rc, out, err = quilanctl.run(arguments)
    if rc != 0:
        quilanctl.fail(rc, out, err, before=before)
    compared = quilanctl.one_card(check)
    after = dict(version=compared['CardVersion'], region=compared['CardRegion'])
    module.exit_json(changed=True, before=before, after=after, message=out.strip())


if __name__ == '__main__':
    main()
