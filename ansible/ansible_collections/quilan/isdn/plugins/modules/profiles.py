#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: profiles
short_description: Set the stored profiles of a Quilan ISDN T/A
version_added: 1.0.0
description:
  - Brings the three stored profiles and the default profile of the card on a COM port to
    those of a profile file, the form that C(quilanctl profiles get) writes (see quilanctl(1)).
  - Writes only when the card differs from the file; a card that already holds the file's
    profiles is neither written to nor restarted.
  - Every value is checked by the rules of the applet's profile pages before anything is
    written; a value that breaks one fails the task with the pages' message, naming the
    profile and the field.
options:
  port:
    description: The card's COM port, C(COM1) to C(COM10).
    type: str
    required: true
  profiles:
    description:
      - The profiles, as a dict in the profile file's form (C(Region), C(DefaultProfile),
        C(Profiles)).
      - Exactly one of I(profiles) and I(src) is given.
    type: dict
  src:
    description: A profile file on the managed host.
    type: path
extends_documentation_fragment:
  - quilan.isdn.quilanctl
notes:
  - Supports check mode, in which it reads the card, reports what would change and writes
    nothing.
  - Supports diff mode, which shows each field that differs, the card's value before and
    the file's after.
author:
  - Quilan ISDN T/A maintainers (@quilan)
'''

EXAMPLES = r'''
- name: The office profiles on COM3, from a file on the host
  quilan.isdn.profiles:
    port: COM3
    src: /etc/quilan/office.json

- name: The office profiles on every card found, from the controller's file
  quilan.isdn.profiles:
    port: "{{ item.Port }}"
    profiles: "{{ lookup('ansible.builtin.file', 'office.json') | from_json }}"
  loop: "{{ found.cards }}"
'''

RETURN = r'''
differences:
  description: The fields in which the card differed from the profiles (and were written,
    unless in check mode).
  returned: success
  type: list
  elements: dict
  contains:
    Profile:
      description: The profile, 0 to 2, or null for the default profile.
      type: int
    Field:
      description: The field's path in the profile file.
      type: str
      sample: Profiles[1].Alternate.Number1
    Card:
      description: The card's value, as the profile file writes it.
      type: raw
    File:
      description: The profiles' value.
      type: raw
message:
  description: What quilanctl did.
  returned: success
  type: str
  sample: the card already holds the profiles of office.json; nothing was written
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quilan.isdn.plugins.module_utils.quilanctl import (
    COMMON_OPTIONS, Quilanctl, temporary_path)


def field_lines(differences, side):
    return ''.join('%s: %s\n' % (d['Field'], json.dumps(d[side], ensure_ascii=False))
                   for d in differences)


def main():
    options = dict(COMMON_OPTIONS)
    options.update(
        port=dict(type='str', required=True),
        profiles=dict(type='dict'),
        src=dict(type='path'),
    )
    module = AnsibleModule(argument_spec=options, supports_check_mode=True,
                           mutually_exclusive=[('profiles', 'src')],
                           required_one_of=[('profiles', 'src')])
    quilanctl = Quilanctl(module)
    path = module.params['src']
    if path is None:
        path = temporary_path(module, '.json')
        with open(path, 'w') as out:
            json.dump(module.params['profiles'], out, indent=4)
    arguments = ['profiles', 'set', '--json']
    if module.check_mode:
        arguments.append('--check')
    rc, out, err = quilanctl.run(arguments + [module.params['port'], path])
    if module.params['src'] is None:
        # The temporary file's name means nothing to the user: the task's profiles do.
        out, err = out.replace(path, 'profiles'), err.replace(path, 'profiles')
    try:
        results = json.loads(out)
    except ValueError:
        quilanctl.fail(rc, out, err)
    if len(results) != 1 or not results[0].get('Ok'):
        result = results[0] if results else {}
        module.fail_json(msg='%s: %s' % (result.get('Port'), result.get('Message')),
                         rc=result.get('Exit', rc), differences=result.get('Differences', []))
    result = results[0]
    differences = result.get('Differences', [])
    answer = dict(changed=bool(result.get('Changed')), differences=differences,
                  message=result.get('Message', ''))
    if module._diff:
        answer['diff'] = dict(before=field_lines(differences, 'Card'),
                              after=field_lines(differences, 'File'),
                              before_header='%s (card)' % result['Port'],
                              after_header='%s (profiles)' % result['Port'])
    module.exit_json(**answer)


if __name__ == '__main__':
    main()
