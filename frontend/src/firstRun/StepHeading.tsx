import type { Ref } from 'react';

interface StepHeadingProps {
  eyebrow: string;
  heading: string;
  lead: string;
  ref?: Ref<HTMLHeadingElement>;
}

/** The eyebrow, heading and lead of a step; the heading takes the focus when the step changes. */
export function StepHeading({ eyebrow, heading, lead, ref }: StepHeadingProps) {
  return (
    <div className="first-run-step-heading">
      <p className="page-eyebrow">{eyebrow}</p>
      <h2 id="first-run-step-title" ref={ref} tabIndex={-1}>
        {heading}
      </h2>
      <p>{lead}</p>
    </div>
  );
}
